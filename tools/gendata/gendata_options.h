#pragma once

#include "common/local_database.h"
#include "size_profile.h"

#include <QDate>
#include <QStringList>

namespace pontelo::gendata {

struct GenOptions {
  DataSize size = DataSize::Small;
  QDate today;
  int years = 1; // of history: the current year and the years before it
  LocalDatabaseParams database;
};

QString usage();
// Raises Error naming the fault and showing the usage when the arguments make no fill.
GenOptions parseGenOptions(const QStringList &arguments, const QDate &today);

} // namespace pontelo::gendata

#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace pontelo {

// A generated shop database of some years of history, with its index statistics as the generator
// leaves them (made on empty tables, never recomputed) or recomputed on a copy.
struct HistoryDatabase {
  int years;
  bool freshStatistics;
  QString path;

  QString label() const;
};

// The databases in folder with history up to `day`, made where missing:
// large-<years>y-<day>.fdb by scripts/local-db.sh and the generator, and
// large-<years>y-<day>-fresh.fdb as a copy whose every index has its statistics recomputed through
// isql-fb. A made file is kept for the next run. Raises Error when a step fails.
QList<HistoryDatabase> historyDatabases(const QString &folder, const QList<int> &years,
                                        const QDate &day);

} // namespace pontelo

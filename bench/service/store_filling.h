#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pontelo::bench {

// The shape of a filled dashboard store: every company registered with the same password and at
// the document history's cap (the last document of each of the days kept, and today's), with
// `headlinesPerDay` posts' headlines on each of those days.
struct StoreShape {
  int companies = 10;
  int headlinesPerDay = 24;
  QString passwordHash;
  QByteArray document; // today's, the one each page shows
  QDateTime now;
};

// The e-mail of company `index`.
QByteArray companyEmail(int index);

// Fills the store of a fresh data folder in one transaction through the store's own fill, as a
// service that ran for months would have left it; much faster than posting it.
void fillStore(const QString &dataFolder, const StoreShape &shape);

} // namespace pontelo::bench

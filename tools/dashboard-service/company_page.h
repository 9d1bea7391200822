#pragma once

#include "arrival_check.h"
#include "company_store.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace pontelo::service {

// What the page of one company is drawn from.
struct CompanyView {
  QString email;
  std::optional<Registration> registration;
  bool keyBound = false;          // only the program holding the bound key writes its figures
  QDateTime newInstallationUntil; // invalid or past when no window is open
  // The parse of the newest document; an empty object when it holds no figures.
  std::optional<QJsonObject> document;
  ArrivalCheck arrivals;
  QList<DaySales> days; // oldest first
  QDateTime now;
};

// The page a shop owner opens every morning: the last document's figures as cards, tables and
// inline SVG charts, and whether the documents stopped arriving.
QByteArray companyPage(const CompanyView &view);

} // namespace pontelo::service

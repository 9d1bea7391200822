#pragma once

#include "company_store.h"
#include "sales_trends.h"

#include <QTimeZone>

namespace pontelo::service {

// The stored days and the earlier days' figures at the hour of the document, in the shop's zone:
// what the page and the day's summary both draw their trends from, so both show the same.
SalesHistory salesHistory(const CompanyStore &store, const QString &email,
                          const StoredDocument &document, const QTimeZone &zone);

// The shop's name as its owner knows it: the trade name, else the e-mail.
QString shopName(const CompanyStore &store, const QString &email);

// The zone a company's days, usual hours and mails follow: the service's --fuso for every
// company, read in this one place.
class CompanyZones final {
public:
  explicit CompanyZones(QTimeZone fallback) : fallback_(std::move(fallback)) {}
  QTimeZone of(const QString &email) const;

private:
  QTimeZone fallback_;
};

} // namespace pontelo::service

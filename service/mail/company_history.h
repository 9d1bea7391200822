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

} // namespace pontelo::service

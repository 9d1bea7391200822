#pragma once

#include "sales_trends.h"

#include <QJsonObject>
#include <QString>

namespace pontelo::service {

// The cards drawn from the stored days beside the newest document.
//   Today: the day's sales and profit so far, set against the same hour a week and a day before.
QString todaySection(const QJsonObject &document, const SalesHistory &history);
//   The last 31 days' sales as bars, gaps where no document arrived, and the days as CSV.
QString lastDaysSection(const SalesHistory &history);
//   This month so far against the same days of last month, with the month's cash.
QString monthSection(const QJsonObject &document, const SalesHistory &history);

// Days in the chart of the last days.
inline constexpr int kTrendDays = 31;

} // namespace pontelo::service

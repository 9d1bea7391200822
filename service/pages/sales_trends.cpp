/*
 * Works out the sales figures behind the trend cards from a list of stored days, keeping no state
 * between calls. Periods are date ranges with both ends included: salesBetween sums one and counts
 * its days, and salesOn and monthToDate build on it. A total stays empty until a first day is
 * found, so a period without stored days differs from one that sold nothing, and salesChange gives
 * no result for it.
 */
#include "sales_trends.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace pontelo::service {
namespace {

struct StoredSales {
  std::optional<double> total; // none when no day was stored
  int days = 0;
};

// Sales of the stored days from `first` to `last`, both included.
StoredSales salesBetween(const QList<DaySales> &days, const QDate &first, const QDate &last) {
  StoredSales found;
  for (const DaySales &day : days)
    if (day.day >= first && day.day <= last && std::isfinite(day.amount)) {
      found.total = found.total.value_or(0) + day.amount;
      ++found.days;
    }
  return found;
}

} // namespace

std::optional<SalesChange> salesChange(const SalesComparison &comparison) {
  if (!comparison.current || !comparison.base)
    return std::nullopt;
  const double current = *comparison.current;
  const double base = *comparison.base;
  // Cents decide: two amounts that print the same are level.
  const double difference = std::round(current * 100) - std::round(base * 100);
  SalesChange change;
  change.trend = difference > 0 ? Trend::Up : difference < 0 ? Trend::Down : Trend::Level;
  // A base of zero cents gets no per cent, which also avoids dividing by zero. Dividing by the
  // magnitude keeps the sign right for a negative base: from -200 to -100 gives +50.
  if (std::round(base * 100) != 0)
    change.percent = (current - base) / std::fabs(base) * 100;
  return change;
}

QList<std::optional<double>> lastDays(const QList<DaySales> &days, const QDate &last, int count) {
  // If a day comes twice, the later entry wins here, whereas salesBetween adds both.
  QHash<QDate, double> byDay;
  for (const DaySales &day : days)
    byDay.insert(day.day, day.amount);
  QList<std::optional<double>> slots;
  for (int back = count - 1; back >= 0; --back) {
    // With a count of 3 and `last` on the 10th, the slots are the 8th, 9th and 10th.
    const auto found = byDay.constFind(last.addDays(-back));
    slots.append(found == byDay.cend() ? std::nullopt : std::optional<double>(*found));
  }
  return slots;
}

std::optional<double> salesOn(const QList<DaySales> &days, const QDate &day) {
  return salesBetween(days, day, day).total;
}

DayRange sameDaysLastMonth(const QDate &today) {
  // Steps back from the 1st, a day that exists in each month; January leads to December of the
  // year before. For 31 March the range ends on 28 February, or 29 in a leap year.
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
  return {first, QDate(first.year(), first.month(), std::min(today.day(), first.daysInMonth()))};
}

SalesComparison monthToDate(const QList<DaySales> &days, const QDate &today) {
  const StoredSales current = salesBetween(days, QDate(today.year(), today.month(), 1), today);
  const DayRange before = sameDaysLastMonth(today);
  const StoredSales base = salesBetween(days, before.first, before.last);
  return {current.total, base.total, current.days, base.days};
}

} // namespace pontelo::service

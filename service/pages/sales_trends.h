#pragma once

#include "store_values.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace pontelo::service {

// What the page's trends are drawn from: the stored days and where the earlier days stood at the
// hour of the newest post. Everything is anchored to that post, so the figures stay the same until
// a newer one arrives and can be kept with it.
struct SalesHistory {
  QDateTime lastPost;               // in the shop's zone; its day is the page's "today"
  QList<DaySales> days;             // oldest first, only the days with a document
  std::optional<double> weekBefore; // the same weekday last week, by the same hour
  std::optional<double> dayBefore;  // the day before, by the same hour
};

// Sales of a period and of the one it is set against; empty when nothing of it was stored. The
// days each side's sales come from: two sides of unequal days are not alike.
struct SalesComparison {
  std::optional<double> current;
  std::optional<double> base;
  int currentDays = 0;
  int baseDays = 0;
};

enum class Trend { Up, Down, Level };

struct SalesChange {
  Trend trend = Trend::Level;
  std::optional<double> percent; // none from a base of zero
};

// None when either side is missing.
std::optional<SalesChange> salesChange(const SalesComparison &comparison);
// One slot per calendar day, the last on `last`, empty where no document was stored: a day without
// one is a gap, not a zero.
QList<std::optional<double>> lastDays(const QList<DaySales> &days, const QDate &last, int count);
// Today's sales so far, from the day's last document.
std::optional<double> salesOn(const QList<DaySales> &days, const QDate &day);
// The days of last month that this month's days so far are set against: from its first day to the
// same day of the month, or to its last day when it is shorter.
struct DayRange {
  QDate first;
  QDate last;
};
DayRange sameDaysLastMonth(const QDate &today);
// The stored days of this month up to today against the same days of last month.
SalesComparison monthToDate(const QList<DaySales> &days, const QDate &today);

} // namespace pontelo::service

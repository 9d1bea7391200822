#include "mirror/mirror_periods.h"

namespace pontelo {

MirrorPeriod currentMonth(const QDate &today) {
  const QDate first(today.year(), today.month(), 1);
  return {first, first.addDays(today.daysInMonth() - 1)};
}

MirrorPeriod todayPeriod(const QDate &today) {
  return {today, today};
}

MirrorPeriod accountsWindow(const QDate &today) {
  const MirrorPeriod month = currentMonth(today);
  // addMonths keeps the day number and cuts it to the length of the month it lands in.
  return {month.DataInicio, month.DataFim.addMonths(1)};
}

} // namespace pontelo

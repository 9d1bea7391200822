#pragma once

#include <QDate>

namespace pontelo {

// A job's period, bound as whole calendar days from start to end, both included.
struct MirrorPeriod {
  QDate DataInicio;
  QDate DataFim;
};

MirrorPeriod currentMonth(const QDate &today);
MirrorPeriod todayPeriod(const QDate &today);
// The payables and receivables window: from the first day of the month to its last day moved on
// by one month, the day cut to the next month's length (30 April gives 30 May).
MirrorPeriod accountsWindow(const QDate &today);

} // namespace pontelo

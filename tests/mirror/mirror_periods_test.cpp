/*
 * Checks the three periods that are derived from a given day: the current month, the accounts
 * window and the single day. Every case passes its day in, so the results don't depend on the date
 * of the run.
 */
#include "mirror/mirror_periods.h"

#include <gtest/gtest.h>

namespace pontelo {
namespace {

struct PeriodCase {
  QDate today;
  QDate monthEnd;
  QDate windowEnd;
};

void PrintTo(const PeriodCase &c, std::ostream *os) {
  *os << c.today.toString(u"dd/MM/yyyy").toStdString();
}

class MirrorPeriods : public testing::TestWithParam<PeriodCase> {};

// The month and the window both start on the first; only their ends differ. For 31 January 2025
// the window ends on 28 February, as min(31, 28) is 28. For 10 February 2025 it ends on 28 March,
// not on the 31st, as min(28, 31) is 28 too.
TEST_P(MirrorPeriods, MonthAndAccountsWindow) {
  const PeriodCase &c = GetParam();
  const QDate first(c.today.year(), c.today.month(), 1);

  const MirrorPeriod month = currentMonth(c.today);
  EXPECT_EQ(month.DataInicio, first);
  EXPECT_EQ(month.DataFim, c.monthEnd);

  const MirrorPeriod window = accountsWindow(c.today);
  EXPECT_EQ(window.DataInicio, first);
  EXPECT_EQ(window.DataFim, c.windowEnd);

  const MirrorPeriod day = todayPeriod(c.today);
  EXPECT_EQ(day.DataInicio, c.today);
  EXPECT_EQ(day.DataFim, c.today);
}

// The window's end day is the smaller of this month's and next month's lengths.
INSTANTIATE_TEST_SUITE_P(
    Months, MirrorPeriods,
    testing::Values(PeriodCase{QDate(2025, 1, 31), QDate(2025, 1, 31), QDate(2025, 2, 28)},
                    PeriodCase{QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 2, 29)},
                    PeriodCase{QDate(2025, 2, 10), QDate(2025, 2, 28), QDate(2025, 3, 28)},
                    PeriodCase{QDate(2024, 2, 29), QDate(2024, 2, 29), QDate(2024, 3, 29)},
                    PeriodCase{QDate(2025, 4, 15), QDate(2025, 4, 30), QDate(2025, 5, 30)},
                    PeriodCase{QDate(2025, 5, 1), QDate(2025, 5, 31), QDate(2025, 6, 30)},
                    PeriodCase{QDate(2025, 12, 31), QDate(2025, 12, 31), QDate(2026, 1, 31)}),
    [](const auto &info) { return info.param.today.toString(u"yyyy_MM_dd").toStdString(); });

} // namespace
} // namespace pontelo

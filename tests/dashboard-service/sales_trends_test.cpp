#include "sales_trends.h"

#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

TEST(SalesTrends, AChangeHasItsArrowAndPerCent) {
  struct Case {
    const char *what;
    SalesComparison comparison;
    std::optional<Trend> trend; // none: nothing to compare
    std::optional<double> percent;
  };
  const std::vector<Case> cases{
      {"up by a quarter", {1250.0, 1000.0}, Trend::Up, 25.0},
      {"down by a tenth", {900.0, 1000.0}, Trend::Down, -10.0},
      {"level", {500.0, 500.0}, Trend::Level, 0.0},
      {"level to the cent", {500.001, 500.0}, Trend::Level, 0.0002},
      {"from nothing", {80.0, 0.0}, Trend::Up, std::nullopt},
      {"a loss that shrank", {-50.0, -100.0}, Trend::Up, 50.0},
      {"nothing stored before", {80.0, std::nullopt}, std::nullopt, std::nullopt},
      {"nothing stored today", {std::nullopt, 80.0}, std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<SalesChange> change = salesChange(c.comparison);
    ASSERT_EQ(change.has_value(), c.trend.has_value());
    if (!change)
      continue;
    EXPECT_EQ(change->trend, *c.trend);
    ASSERT_EQ(change->percent.has_value(), c.percent.has_value());
    if (c.percent) {
      EXPECT_NEAR(*change->percent, *c.percent, 1e-3);
    }
  }
}

// A day without a document is a gap, never a zero; a day with sales of zero is a zero.
TEST(SalesTrends, TheLastDaysLeaveGapsWhereNoDocumentArrived) {
  const QDate last(2026, 12, 16);
  const QList<DaySales> days{{last.addDays(-40), 7}, // before the window
                             {last.addDays(-4), 100},
                             {last.addDays(-2), 0},
                             {last, 250}};
  // Five slots ending on 16 December run from the 12th to the 16th, oldest first. The amounts of
  // the 12th, 14th and 16th land in slots 0, 2 and 4, and the one from 40 days earlier is left
  // out.
  const QList<std::optional<double>> slots = lastDays(days, last, 5);
  ASSERT_EQ(slots.size(), 5);
  EXPECT_EQ(slots[0], 100.0);
  EXPECT_EQ(slots[1], std::nullopt);
  EXPECT_EQ(slots[2], 0.0);
  EXPECT_EQ(slots[3], std::nullopt);
  EXPECT_EQ(slots[4], 250.0);
  EXPECT_EQ(salesOn(days, last), 250.0);
  EXPECT_EQ(salesOn(days, last.addDays(-1)), std::nullopt);
}

TEST(SalesTrends, ThisMonthSoFarAgainstTheSameDaysOfLastMonth) {
  struct Case {
    const char *what;
    QDate today;
    QList<DaySales> days;
    SalesComparison expected;
  };
  // In the first case 1 and 3 December give 35 and 1 and 3 November give 30; the 999 of 4 November
  // lies past the same day and must not count. On 31 March the base stops at 28 February, and on 2
  // January it stops at 2 December, so the 9 of the 3rd is excluded. A month with nothing stored
  // gives an empty base, not zero.
  const std::vector<Case> cases{
      {"the same days, a gap in each",
       QDate(2026, 12, 3),
       {{QDate(2026, 11, 1), 10},
        {QDate(2026, 11, 3), 20},
        {QDate(2026, 11, 4), 999},
        {QDate(2026, 12, 1), 30},
        {QDate(2026, 12, 3), 5}},
       {35.0, 30.0}},
      {"last month is shorter: up to its last day",
       QDate(2026, 3, 31),
       {{QDate(2026, 2, 28), 40}, {QDate(2026, 3, 31), 50}},
       {50.0, 40.0}},
      {"January against December",
       QDate(2027, 1, 2),
       {{QDate(2026, 12, 2), 8}, {QDate(2026, 12, 3), 9}, {QDate(2027, 1, 1), 4}},
       {4.0, 8.0}},
      {"nothing stored last month", QDate(2026, 12, 3), {{QDate(2026, 12, 1), 30}}, {30.0, {}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const SalesComparison found = monthToDate(c.days, c.today);
    EXPECT_EQ(found.current, c.expected.current);
    EXPECT_EQ(found.base, c.expected.base);
  }
}

} // namespace
} // namespace pontelo::service

/*
 * Checks the month enum with its number and key lookups, and the date periods derived from a
 * clock. Every period test fixes the clock first, so results do not depend on the day the tests
 * run. Periods include both their first and last day.
 */
#include "figures/tmes.h"

#include <gtest/gtest.h>

namespace pontelo::uConsultas {
namespace {

// Defaults to noon, away from a date change; the edge cases pass their own time.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

TEST(TMes, OrdinalsNumbersAndKeys) {
  // Compared letter for letter, so "feveiro" and "marco" must stay spelled this way.
  const char *const keys[] = {"janeiro", "feveiro", "marco",    "abril",   "maio",     "junho",
                              "julho",   "agosto",  "setembro", "outubro", "novembro", "dezembro"};
  ASSERT_EQ(std::size(todosMeses), 12u);
  for (int i = 0; i < 12; ++i) {
    // Ordinals start at 0 and month numbers at 1: index 1 has number 2 and key "feveiro".
    EXPECT_EQ(static_cast<int>(todosMeses[i]), i);
    EXPECT_EQ(numeroMes(todosMeses[i]), i + 1);
    EXPECT_EQ(chaveMes(todosMeses[i]), QLatin1StringView(keys[i]));
  }
  EXPECT_EQ(sizeof(TMes), 1u);
}

struct PeriodCase {
  QDateTime now;
  TMes mes;
  QDate first;
  QDate last;
};

TEST(TMes, MonthPeriodOfTheCurrentYear) {
  // Only the year of now matters to the result. 2000 is a leap year, being divisible by 400, while
  // 2100 is not. The first and last instants of a year must not slip into a neighbouring one.
  const PeriodCase cases[] = {
      {at(2024, 6, 10), TMes::tmfeveiro, QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {at(2023, 6, 10), TMes::tmfeveiro, QDate(2023, 2, 1), QDate(2023, 2, 28)},
      {at(2000, 3, 1), TMes::tmfeveiro, QDate(2000, 2, 1), QDate(2000, 2, 29)},
      {at(2100, 3, 1), TMes::tmfeveiro, QDate(2100, 2, 1), QDate(2100, 2, 28)},
      {at(2024, 1, 1, 0, 0, 0), TMes::tmdezembro, QDate(2024, 12, 1), QDate(2024, 12, 31)},
      {at(2023, 12, 31, 23, 59, 59, 999), TMes::tmjaneiro, QDate(2023, 1, 1), QDate(2023, 1, 31)},
      {at(2024, 5, 20), TMes::tmabril, QDate(2024, 4, 1), QDate(2024, 4, 30)},
      {at(2024, 5, 20), TMes::tmjulho, QDate(2024, 7, 1), QDate(2024, 7, 31)},
  };
  for (const PeriodCase &c : cases) {
    const FixedClock clock(c.now);
    const Periodo p = periodoMes(c.mes, clock);
    EXPECT_EQ(p.dt1, c.first) << c.now.toString().toStdString();
    EXPECT_EQ(p.dt2, c.last) << c.now.toString().toStdString();
  }
}

struct TodayCase {
  QDateTime now;
  QDate first;
  QDate last;
};

TEST(TMes, CurrentMonthAndToday) {
  const TodayCase cases[] = {
      {at(2024, 2, 29, 14, 30), QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {at(2025, 1, 1, 0, 0, 0), QDate(2025, 1, 1), QDate(2025, 1, 31)},
      {at(2024, 12, 31, 23, 59, 59, 999), QDate(2024, 12, 1), QDate(2024, 12, 31)},
      {at(2023, 2, 1, 7, 0), QDate(2023, 2, 1), QDate(2023, 2, 28)},
  };
  for (const TodayCase &c : cases) {
    const FixedClock clock(c.now);
    const Periodo month = mesAtual(clock);
    EXPECT_EQ(month.dt1, c.first);
    EXPECT_EQ(month.dt2, c.last);
    // A day's period starts and ends on the same date, whatever the time.
    const Periodo today = hoje(clock);
    EXPECT_EQ(today.dt1, c.now.date());
    EXPECT_EQ(today.dt2, c.now.date());
  }
}

} // namespace
} // namespace pontelo::uConsultas

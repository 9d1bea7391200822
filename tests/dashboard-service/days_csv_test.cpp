/*
 * Pins the exact bytes of the CSV export, including zero and negative amounts.
 */
#include "days_csv.h"

#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

TEST(DaysCsv, DatesAndAmountsTheBrazilianWayAfterAByteOrderMark) {
  const QByteArray csv = storedDaysCsv(
      {{QDate(2026, 11, 30), 1234.5}, {QDate(2026, 12, 2), 0}, {QDate(2026, 12, 3), -75}});
  // The byte order mark is a separate literal because the D of "Dia" would otherwise extend the
  // hex escape.
  EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF"
                            "Dia;Vendas do dia (R$)\r\n"
                            "30/11/2026;1.234,50\r\n"
                            "02/12/2026;0,00\r\n"
                            "03/12/2026;-75,00\r\n"));
}

} // namespace
} // namespace pontelo::service

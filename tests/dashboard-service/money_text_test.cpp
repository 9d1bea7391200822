/*
 * Pins the text made from doubles for amounts, percentages and counts: dots between thousands, a
 * decimal comma, rounding, signs, and a dash for what cannot be shown. The tests compare inputs
 * with the exact strings expected.
 */
#include "money_text.h"
#include "support/qt_print.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pontelo::service {
namespace {

TEST(MoneyText, WritesAmountsTheBrazilianWay) {
  // Both 0.004 and -0.004 round to zero cents, and the negative one loses its sign. 999.995 rounds
  // up and carries into a new thousands group.
  const std::pair<double, const char *> cases[] = {{0, "R$ 0,00"},
                                                   {1234.56, "R$ 1.234,56"},
                                                   {1234.5, "R$ 1.234,50"},
                                                   {-75, "-R$ 75,00"},
                                                   {0.004, "R$ 0,00"},
                                                   {-0.004, "R$ 0,00"},
                                                   {1234567.891, "R$ 1.234.567,89"},
                                                   {999.995, "R$ 1.000,00"}};
  for (const auto &[amount, text] : cases)
    EXPECT_EQ(moneyText(amount), QString::fromUtf8(text)) << amount;
}

// Out of range: what a client made up, never a wrapped-around amount.
TEST(MoneyText, ShowsADashForWhatIsOutOfRange) {
  // In cents, 9.3e16 is 9.3e18, just above the largest signed 64-bit integer, about 9.22e18. The
  // 9.2e16 expected to work further down is 9.2e18 cents and still fits.
  const double cases[] = {std::nan(""),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          9.3e16,
                          -9.3e16,
                          1e300};
  for (double value : cases) {
    EXPECT_EQ(moneyText(value), QStringLiteral("—")) << value;
    EXPECT_FALSE(showable(value)) << value;
  }
  for (double count : {std::nan(""), 1e19, -1e19, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(countText(count), QStringLiteral("—")) << count;
  EXPECT_EQ(moneyText(9.2e16), "R$ 92.000.000.000.000.000,00");
  // Counts drop the fraction instead of rounding it.
  EXPECT_EQ(countText(12.9), "12");
}

TEST(MoneyText, WritesChangesInPerCentWithTheirSign) {
  // The sign follows the rounded value: 0.04 becomes zero and gets no plus, while -0.06 becomes
  // -0,1 and keeps its minus.
  const std::pair<double, const char *> cases[] = {
      {25, "+25,0%"}, {-10, "-10,0%"},        {0, "0,0%"},
      {0.04, "0,0%"}, {1234.56, "+1.234,6%"}, {-0.06, "-0,1%"}};
  for (const auto &[percent, text] : cases)
    EXPECT_EQ(percentText(percent), QString::fromUtf8(text)) << percent;
}

TEST(MoneyText, GroupsCounts) {
  EXPECT_EQ(countText(0), "0");
  EXPECT_EQ(countText(999), "999");
  EXPECT_EQ(countText(12345), "12.345");
  EXPECT_EQ(countText(-1234567), "-1.234.567");
}

} // namespace
} // namespace pontelo::service

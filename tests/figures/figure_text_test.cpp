/*
 * Pins down the text helpers that turn doubles and strings into figures, report amounts, SQL
 * literals and JSON strings. Each test walks a table of inputs and exact outputs, and the failing
 * input is printed with the mismatch. No database is involved.
 */
#include "common/error.h"
#include "figures/figure_text.h"
#include "figures/json_text.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace pontelo::uConsultas {
namespace {

// One value is given to both functions. In this table their results differ only for exact zero,
// which is "0" as a figure and "0.00" as an amount.
struct MoneyCase {
  double value;
  const char *figure; // figure text
  const char *amount; // report amount
};

// The tests run under Brazilian settings (the test main sets them), where the locale would write
// 1.234,50: the texts must not follow it.
TEST(FigureText, RoundsAtFifteenDigitsThenToCentsHalfAwayFromZero) {
  // Proves that the comma locale is really active; under a point locale the cases would pass even
  // if the functions followed the locale.
  ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  // Rounding goes in two steps. 2.675 is stored slightly below that value, but at 15 digits it
  // reads 2.67500000000000, and the half cent then goes up to 2.68; rounding the stored value
  // directly would give 2.67. Only an exact zero becomes "0": 0.004 rounds to "0.00", and -0.004
  // loses its sign with it. 1e20 must be written out in digits, without an exponent.
  const MoneyCase cases[] = {
      {0.0, "0", "0.00"},
      {-0.0, "0", "0.00"},
      {1234.5, "1234.50", "1234.50"},
      {-75, "-75.00", "-75.00"},
      {12.5, "12.50", "12.50"},
      {0.004, "0.00", "0.00"},
      {0.001, "0.00", "0.00"},
      {-0.004, "0.00", "0.00"},
      {0.005, "0.01", "0.01"},
      // Stored just under the half cent, written at 15 digits as the half cent itself.
      {0.495, "0.50", "0.50"},
      {1.005, "1.01", "1.01"},
      {2.675, "2.68", "2.68"},
      {-1.005, "-1.01", "-1.01"},
      {0.004999999999999999, "0.01", "0.01"},
      {0.1 + 0.2, "0.30", "0.30"},
      {1.0 / 3, "0.33", "0.33"},
      {2.0 / 3, "0.67", "0.67"},
      {9.995, "10.00", "10.00"},
      {999.995, "1000.00", "1000.00"},
      {-999.995, "-1000.00", "-1000.00"},
      {123456789012.345, "123456789012.35", "123456789012.35"},
      {1e20, "100000000000000000000.00", "100000000000000000000.00"},
      {std::numeric_limits<double>::denorm_min(), "0.00", "0.00"},
  };
  for (const MoneyCase &c : cases) {
    EXPECT_EQ(textoFigura(c.value), QLatin1StringView(c.figure)) << c.value;
    EXPECT_EQ(valorRelatorio(c.value), QLatin1StringView(c.amount)) << c.value;
  }
}

// Neither NaN nor infinity has a decimal text, so an exception is expected instead of a word such
// as "nan" reaching the output.
TEST(FigureText, ValueThatIsNotANumberIsAnError) {
  EXPECT_THROW(textoFigura(std::numeric_limits<double>::quiet_NaN()), Error);
  EXPECT_THROW(valorRelatorio(std::numeric_limits<double>::infinity()), Error);
}

struct TextCase {
  QString input;
  QString expected;
};

TEST(FigureText, TextHelpers) {
  // Only the empty string is replaced by "0"; a single blank is kept, so no trimming takes place.
  const TextCase naoVazioCases[] = {
      {"", "0"}, {"0", "0"}, {"12,5", "12,5"}, {"0.00", "0.00"}, {" ", " "}};
  for (const TextCase &c : naoVazioCases)
    EXPECT_EQ(naoVazio(c.input), c.expected) << c.input.toStdString();

  // Each comma becomes a point, not just the first, and text without commas passes through
  // unchanged.
  const TextCase virgulaCases[] = {{"1,2,3", "1.2.3"}, {"", ""}, {"1234.50", "1234.50"}};
  for (const TextCase &c : virgulaCases)
    EXPECT_EQ(ReplaceVirgulaPonto(c.input), c.expected) << c.input.toStdString();

  // A quote inside the text is doubled and the whole is wrapped in quotes, so a lone quote turns
  // into four.
  const TextCase literalCases[] = {{"F", "'F'"}, {"'", "''''"}, {"O'K", "'O''K'"}, {"", "''"}};
  for (const TextCase &c : literalCases)
    EXPECT_EQ(literalSql(c.input), c.expected) << c.input.toStdString();
}

TEST(JsonText, EscapesQuoteReverseSolidusAndControlCharacters) {
  const TextCase cases[] = {
      {"", "\"\""},
      {"ANA", "\"ANA\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
      {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x00), "\"\\u0001\\u001f\\u0000\""},
      // Not escaped: the solidus, DEL, accents and characters outside the basic plane.
      {QStringLiteral("/\x7f PÃO ☕ 😀"), QStringLiteral("\"/\x7f PÃO ☕ 😀\"")},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(jsonString(c.input), c.expected) << c.input.toStdString();
}

} // namespace
} // namespace pontelo::uConsultas

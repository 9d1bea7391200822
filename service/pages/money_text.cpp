/*
 * Turns doubles into the Brazilian texts the pages print. Money and counts go through wholeNumber,
 * which gives nothing for NaN, infinity or magnitudes from 2^63 on, and the caller then prints a
 * dash. Past that check the work is done on integers, with the sign put in front of the magnitude
 * at the end.
 */
#include "money_text.h"

#include <QLocale>
#include <cmath>

namespace pontelo::service {
namespace {

// 2^63: from here on a whole number no longer fits in a signed 64-bit integer.
constexpr double kBeyondInt64 = 9223372036854775808.0;
const QString kUnknown = QStringLiteral("—");

QString grouped(qint64 whole) {
  // Dots go in from the right, so the places still to come do not shift: 1234567 becomes 1234.567,
  // then 1.234.567. The value must not be negative: a minus counts as a digit, and -123 would give
  // "-.123".
  QString digits = QString::number(whole);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, u'.');
  return digits;
}

} // namespace

std::optional<qint64> wholeNumber(double value) {
  // The range is checked first because llround has no defined result for a value that does not
  // fit.
  if (!std::isfinite(value) || std::fabs(value) >= kBeyondInt64)
    return std::nullopt;
  return std::llround(value);
}

bool showable(double amount) {
  return wholeNumber(amount * 100).has_value();
}

QString moneyText(double amount) {
  const std::optional<qint64> signedCents = wholeNumber(amount * 100);
  if (!signedCents)
    return kUnknown;
  const qint64 cents = std::llabs(*signedCents);
  // The sign needs cents left after rounding, so -0.004 prints "R$ 0,00" without a minus.
  const QString sign = cents != 0 && amount < 0 ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("R$ ") + grouped(cents / 100) + u',' +
         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString countText(double count) {
  const std::optional<qint64> whole = wholeNumber(std::trunc(count));
  if (!whole)
    return kUnknown;
  return (*whole < 0 ? QStringLiteral("-") : QString()) + grouped(std::llabs(*whole));
}

QString percentText(double percent) {
  // Rounding comes before the sign is chosen: -0.04 becomes zero and prints "0,0%", not "-0,0%".
  const double rounded = std::round(percent * 10) / 10;
  if (!std::isfinite(rounded))
    return kUnknown;
  const QString sign = rounded > 0   ? QStringLiteral("+")
                       : rounded < 0 ? QStringLiteral("-")
                                     : QString();
  return sign + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::fabs(rounded), 'f', 1) +
         u'%';
}

} // namespace pontelo::service

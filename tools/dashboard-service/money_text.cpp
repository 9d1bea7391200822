/*
 * Formats amounts and counts with dots between thousands and a comma before the cents.
 */
#include "money_text.h"

#include <cmath>

namespace pontelo::service {
namespace {

// Expects no minus sign, which would count as a digit; 1234567 becomes 1.234.567.
QString grouped(qint64 whole) {
  QString digits = QString::number(whole);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, u'.');
  return digits;
}

} // namespace

QString moneyText(double amount) {
  // Rounds before choosing the sign, so -0.004 gives "R$ 0,00" without a minus.
  const qint64 cents = std::llround(std::fabs(amount) * 100);
  const QString sign = cents != 0 && amount < 0 ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("R$ ") + grouped(cents / 100) + u',' +
         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString countText(qint64 count) {
  return (count < 0 ? QStringLiteral("-") : QString()) + grouped(std::llabs(count));
}

} // namespace pontelo::service

#include "email_address.h"

#include <QRegularExpression>

namespace pontelo::service {

bool isEmailAddress(const QString &text) {
  static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
  return text.size() <= 254 && address.match(text.trimmed()).hasMatch();
}

} // namespace pontelo::service

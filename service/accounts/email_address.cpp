/*
 * Checks the form of an e-mail by length, characters and pattern, without looking up the domain.
 */
#include "email_address.h"

#include <QRegularExpression>
#include <algorithm>

namespace pontelo::service {

bool isEmailAddress(const QString &text) {
  static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
  return text.size() <= 254 && !hasControlCharacters(text) &&
         address.match(text.trimmed()).hasMatch();
}

bool hasControlCharacters(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
  });
}

} // namespace pontelo::service

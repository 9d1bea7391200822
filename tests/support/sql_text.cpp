/*
 * Makes SQL literals: the text d'água becomes 'd''água', outer quotes included.
 */
#include "support/sql_text.h"

namespace pontelo::test {

QString sqlQuoted(const QString &text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace pontelo::test

/*
 * Checks the form of the text first and its range afterwards, with one error for both.
 */
#include "shell/whole_number.h"

#include "common/error.h"

#include <climits>

namespace pontelo {

int wholeNumber(const QString &text) {
  const auto invalid = [&] {
    return Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
  };
  qsizetype at = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
  if (at == text.size())
    throw invalid();
  // toLongLong alone would accept blanks around the number, such as " 12".
  for (qsizetype i = at; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9')
      throw invalid();
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  // 2147483648 fits a qlonglong but not an int.
  if (!ok || value < INT_MIN || value > INT_MAX)
    throw invalid();
  return static_cast<int>(value);
}

} // namespace pontelo

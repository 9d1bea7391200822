/*
 * Builds a JSON string in one pass over the UTF-16 units of a text and adds the enclosing
 * quotation marks itself, so the result goes into a document as it is.
 */
#include "figures/json_text.h"

namespace pontelo::uConsultas {

QString jsonString(const QString &texto) {
  QString out;
  out.reserve(texto.size() + 2);
  out += u'"';
  for (const QChar c : texto) {
    switch (c.unicode()) {
    case u'"':
      out += QStringLiteral("\\\"");
      break;
    case u'\\':
      out += QStringLiteral("\\\\");
      break;
    case u'\b':
      out += QStringLiteral("\\b");
      break;
    case u'\f':
      out += QStringLiteral("\\f");
      break;
    case u'\n':
      out += QStringLiteral("\\n");
      break;
    case u'\r':
      out += QStringLiteral("\\r");
      break;
    case u'\t':
      out += QStringLiteral("\\t");
      break;
    default:
      if (c.unicode() < 0x20)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        out += c;
    }
  }
  out += u'"';
  return out;
}

} // namespace pontelo::uConsultas

/*
 * Percent-encodes names and values as UTF-8, so an & or = inside one cannot pass for a separator.
 */
#include "support/form_text.h"

#include <QUrl>

namespace pontelo::test {

QString queryValue(const QString &text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QByteArray formBody(const QList<std::pair<QByteArray, QByteArray>> &fields) {
  QByteArray body;
  // The fields a = "x y" and b = "1&2" give "a=x%20y&b=1%262".
  for (const auto &[name, value] : fields)
    body += (body.isEmpty() ? "" : "&") + queryValue(QString::fromUtf8(name)).toLatin1() + '=' +
            queryValue(QString::fromUtf8(value)).toLatin1();
  return body;
}

} // namespace pontelo::test

#include "form_body.h"

#include <QByteArray>
#include <QUrl>

namespace pontelo::service {
namespace {

QString decode(QByteArray piece) {
  piece.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(piece));
}

} // namespace

FormBody readFormBody(const httplib::ContentReader &reader) {
  QByteArray body;
  reader([&body](const char *data, size_t length) {
    body.append(data, qsizetype(length));
    return true;
  });
  FormBody fields;
  for (const QByteArray &pair : body.split('&')) {
    if (pair.isEmpty())
      continue;
    const qsizetype eq = pair.indexOf('=');
    const QString name = decode(eq < 0 ? pair : pair.left(eq));
    if (!fields.contains(name))
      fields.emplace(name, eq < 0 ? QString() : decode(pair.mid(eq + 1)));
  }
  return fields;
}

} // namespace pontelo::service

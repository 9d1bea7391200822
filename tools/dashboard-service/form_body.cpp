#include "form_body.h"

namespace pontelo::service {
namespace {

QByteArray decode(QByteArray piece) {
  piece.replace('+', ' ');
  return QByteArray::fromPercentEncoding(piece);
}

} // namespace

FormBody::FormBody(const QByteArray &body) {
  qsizetype start = 0;
  while (start <= body.size()) {
    qsizetype end = body.indexOf('&', start);
    if (end < 0)
      end = body.size();
    const QByteArrayView pair(body.constData() + start, end - start);
    if (!pair.isEmpty()) {
      const qsizetype eq = pair.indexOf('=');
      QByteArray name = decode(eq < 0 ? pair.toByteArray() : pair.first(eq).toByteArray());
      if (!fields_.contains(name))
        fields_.emplace(std::move(name),
                        eq < 0 ? QByteArray() : decode(pair.sliced(eq + 1).toByteArray()));
    }
    start = end + 1;
  }
}

bool FormBody::contains(const char *name) const {
  return fields_.contains(QByteArray(name));
}

QString FormBody::text(const char *name) const {
  return QString::fromUtf8(bytes(name));
}

QByteArray FormBody::bytes(const char *name) const {
  const auto found = fields_.find(QByteArray(name));
  return found == fields_.end() ? QByteArray() : found->second;
}

} // namespace pontelo::service

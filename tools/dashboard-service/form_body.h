#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace pontelo::service {

// The fields of an application/x-www-form-urlencoded body; the first of repeated names counts.
class FormBody final {
public:
  explicit FormBody(const QByteArray &body);

  bool contains(const char *name) const;
  // Empty when absent.
  QString text(const char *name) const;
  // The decoded bytes, without a detour through UTF-16: documents are large.
  QByteArray bytes(const char *name) const;

private:
  std::map<QByteArray, QByteArray> fields_;
};

} // namespace pontelo::service

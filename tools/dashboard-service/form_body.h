#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace pontelo::service {

// The fields of a form body, filled as the body streams in; the first of repeated names counts.
class FormBody final {
public:
  bool contains(const char *name) const;
  // Empty when absent.
  QString text(const char *name) const;
  // The decoded bytes, without a detour through UTF-16: documents are large.
  QByteArray bytes(const char *name) const;

  // Where the value of a field that starts now goes; null when the name came before, so that
  // the repeat is skipped.
  QByteArray *start(const char *name);

private:
  std::map<QByteArray, QByteArray> fields_;
};

} // namespace pontelo::service

/*
 * Keeps form fields by name and gives them back as bytes or as UTF-8 text.
 */
#include "form_body.h"

namespace pontelo::service {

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

QByteArray *FormBody::start(const char *name) {
  // Map nodes stay put, so the returned pointer survives later insertions.
  const auto [field, added] = fields_.try_emplace(QByteArray(name));
  return added ? &field->second : nullptr;
}

} // namespace pontelo::service

/*
 * Lists the wanted names at construction; start() then hands out the place for each arriving
 * value, and the readers look it up by name.
 */
#include "form_body.h"

namespace pontelo::service {

FormBody::FormBody(const std::vector<std::string> &names) : names_(names.size()) {
  for (const std::string &name : names)
    fields_.try_emplace(QByteArray::fromStdString(name));
}

// Tells a field that arrived empty from one that never came; text() and bytes() give empty for
// both.
bool FormBody::contains(const char *name) const {
  const auto found = fields_.find(QByteArray(name));
  return found != fields_.end() && found->second.first;
}

QString FormBody::text(const char *name) const {
  return QString::fromUtf8(bytes(name));
}

QByteArray FormBody::bytes(const char *name) const {
  const auto found = fields_.find(QByteArray(name));
  return found == fields_.end() ? QByteArray() : found->second.second;
}

// Counts each field, kept or not: with 3 names, the seventh makes overflowing() true. The pointer
// stays good while others are filled, as map nodes do not move.
QByteArray *FormBody::start(const char *name) {
  ++seen_;
  const auto found = fields_.find(QByteArray(name));
  if (found == fields_.end()) {
    unread_ = true;
    return nullptr;
  }
  if (found->second.first)
    return nullptr;
  found->second.first = true;
  return &found->second.second;
}

std::size_t FormBody::heldBytes() const {
  std::size_t held = 0;
  // Names count even before their field arrives.
  for (const auto &[name, field] : fields_)
    held += std::size_t(name.size() + field.second.size());
  return held;
}

} // namespace pontelo::service

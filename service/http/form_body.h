#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace pontelo::service {

// The fields of a form body, filled as the body streams in. Only the fields its route reads are
// kept, the first of repeated names; any other is skipped unstored and marks the form as one to
// refuse, so that a body of many tiny fields costs no more memory than its route can use.
class FormBody final {
public:
  FormBody() = default;
  // A form that keeps these fields.
  explicit FormBody(const std::vector<std::string> &names);

  bool contains(const char *name) const;
  // Empty when absent.
  QString text(const char *name) const;
  // The decoded bytes, without a detour through UTF-16: documents are large.
  QByteArray bytes(const char *name) const;

  // Where the value of a field that starts now goes; null when the field is not kept (not read by
  // the route, or a repeat).
  QByteArray *start(const char *name);
  // A field the route does not read arrived, or repeats beyond one of each: the body is not one
  // its clients send.
  bool overflowing() const { return unread_ || seen_ > 2 * names_; }
  // The bytes the kept fields hold, names and values.
  std::size_t heldBytes() const;

private:
  std::size_t names_ = 0;
  std::size_t seen_ = 0;
  bool unread_ = false;
  // The names read, each once taken; the value is set when the field arrived.
  std::map<QByteArray, std::pair<bool, QByteArray>> fields_;
};

} // namespace pontelo::service

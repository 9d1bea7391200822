#pragma once

#include <QString>
#include <string>

namespace pontelo::service {

// The key a program sends with its posts ("Authorization: Bearer <64 lowercase hex>"), known
// here only by its digest. The key has full entropy, so a plain SHA-256 is enough and every post
// costs microseconds, not a password hash.
class PresentedKey final {
public:
  enum class State { Absent, Malformed, Present };

  // From the Authorization header's value; empty means absent.
  static PresentedKey fromHeader(const std::string &authorization);

  State state() const { return state_; }
  bool present() const { return state_ == State::Present; }
  // Hex of SHA-256 of the key text; empty unless present.
  const QString &digest() const { return digest_; }
  // Constant-time comparison with a stored digest; false when not present.
  bool matches(const QString &storedDigest) const;

private:
  State state_ = State::Absent;
  QString digest_;
};

} // namespace pontelo::service

#pragma once

#include "signing_key.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <string>

namespace pontelo::service {

// A browser where the owner logged in before carries the cookie "dispositivo": the time it was
// issued and a signature over the e-mail and that time. With it, the owner's right password is
// never held back by guesses at the e-mail made from elsewhere.
class TrustedDevices final {
public:
  static constexpr std::chrono::days kLifetime{90};
  static constexpr const char *kCookie = "dispositivo";

  explicit TrustedDevices(const SigningKey &key) : key_(key) {}

  // The cookie's value for a browser the e-mail's owner just logged in from.
  std::string issue(const QString &email, const QDateTime &now) const;
  // Whether the value was issued here for this e-mail, within its lifetime.
  bool trusted(const std::string &value, const QString &email, const QDateTime &now) const;
  // The whole Set-Cookie value.
  static std::string setCookie(const std::string &value, bool https);

private:
  const SigningKey &key_;
};

} // namespace pontelo::service

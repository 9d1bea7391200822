/*
 * Issues and checks a cookie value of the form "seconds.signature". The e-mail is not in the
 * value: trusted() rebuilds the signed text from the e-mail it is given, so a value issued for
 * another one fails.
 */
#include "trusted_device.h"

namespace pontelo::service {
namespace {

// Case and outer spaces of the e-mail do not count. Any change to this text voids the cookies
// already issued.
QByteArray signedText(const QString &email, qint64 issuedAt) {
  return "dispositivo\n" + email.trimmed().toLower().toUtf8() + '\n' + QByteArray::number(issuedAt);
}

constexpr qint64 lifetimeSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(TrustedDevices::kLifetime).count();
}

} // namespace

std::string TrustedDevices::issue(const QString &email, const QDateTime &now) const {
  const qint64 issuedAt = now.toSecsSinceEpoch();
  return std::to_string(issuedAt) + '.' + key_.sign(signedText(email, issuedAt)).toStdString();
}

bool TrustedDevices::trusted(const std::string &value, const QString &email,
                             const QDateTime &now) const {
  const std::size_t dot = value.find('.');
  // Leaves 1 to 12 characters for the time ("1700000000" has 10), so the number and the
  // subtraction below stay far from overflowing.
  if (dot == std::string::npos || dot == 0 || dot > 12)
    return false;
  bool number = false;
  const qint64 issuedAt = QByteArray::fromStdString(value.substr(0, dot)).toLongLong(&number);
  const qint64 age = now.toSecsSinceEpoch() - issuedAt;
  // A time in the future gives a negative age and is refused; an age of exactly 90 days, 7776000
  // seconds, still passes.
  if (!number || age < 0 || age > lifetimeSeconds())
    return false;
  const std::string_view signature = std::string_view(value).substr(dot + 1);
  return key_.verify(signedText(email, issuedAt),
                     QByteArrayView(signature.data(), qsizetype(signature.size())));
}

std::string TrustedDevices::setCookie(const std::string &value, bool https) {
  return std::string(kCookie) + '=' + value +
         "; Path=/; Max-Age=" + std::to_string(lifetimeSeconds()) + "; HttpOnly; SameSite=Strict" +
         (https ? "; Secure" : "");
}

} // namespace pontelo::service

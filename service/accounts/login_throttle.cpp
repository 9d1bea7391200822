#include "login_throttle.h"

#include "common/error.h"

#include <QCryptographicHash>
#include <algorithm>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// Waits over for this long are forgotten, so that guessed e-mails and addresses do not grow the
// tables without end.
constexpr qint64 kForgetAfterMs = 3600 * 1000;
constexpr int kMostFailures = 7;

// E-mails as typed into the login form, unchecked: the store keeps a digest of fixed size, and no
// mistyped password sits there in clear.
QString emailKey(const QString &email) {
  return QString::fromLatin1(
      QCryptographicHash::hash(email.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256)
          .toHex());
}

// One more wrong guess, counted at `now`: each doubles the wait, up to kMostFailures.
LoginWait withFailure(LoginWait wait, qint64 now) {
  wait.failures = std::min(wait.failures + 1, kMostFailures);
  wait.nextTry = now + 1000 * (qint64(1) << (wait.failures - 1));
  return wait;
}

} // namespace

LoginTicket::LoginTicket(const LoginThrottle &throttle, QString emailKey, std::string address)
    : throttle_(throttle), emailKey_(std::move(emailKey)), address_(std::move(address)) {}

LoginTicket::~LoginTicket() {
  try {
    finish(false);
  } catch (...) {
    // The lease ends the check on its own.
    spdlog::error("espera de login não gravada: {}", caughtMessage().toStdString());
  }
}

void LoginTicket::finish(bool succeeded) {
  if (finished_)
    return;
  finished_ = true;
  throttle_.finished(emailKey_, address_, succeeded);
}

std::variant<std::shared_ptr<LoginTicket>, std::chrono::milliseconds>
LoginThrottle::take(const QString &email, const std::string &address, bool trustedDevice) const {
  const QString byEmail = emailKey(email);
  const QString fromAddress = QString::fromStdString(address);
  const qint64 now = clock_.now().toMSecsSinceEpoch();
  qint64 wait = 0;
  store_.updateLoginWaits(
      fromAddress, byEmail, now, now - kForgetAfterMs,
      [&](const LoginWaits &found) -> std::optional<LoginWaits> {
        qint64 allowed = found.address.nextTry;
        if (!trustedDevice)
          allowed = std::max(
              {allowed, found.email.nextTry, found.email.checkingUntil > now ? now + 1000 : 0});
        if (allowed > now) {
          wait = allowed - now;
          return std::nullopt;
        }
        // Counted before the hash: a guess sent alongside this one already finds the wait.
        LoginWaits counted{withFailure(found.address, now), withFailure(found.email, now)};
        counted.email.checkingUntil = now + std::chrono::milliseconds(kCheckLease).count();
        return counted;
      });
  if (wait > 0)
    return std::chrono::milliseconds(wait);
  return std::make_shared<LoginTicket>(*this, byEmail, address);
}

void LoginThrottle::finished(const QString &byEmail, const std::string &address,
                             bool succeeded) const {
  store_.finishLoginCheck(QString::fromStdString(address), byEmail, succeeded);
}

} // namespace pontelo::service

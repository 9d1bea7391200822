#include "sessions.h"

#include <QByteArray>
#include <algorithm>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

using Clock = std::chrono::steady_clock;

QString newToken() {
  QByteArray bytes(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw std::runtime_error("no random bytes");
  return QString::fromLatin1(bytes.toHex());
}

QString key(const QString &email) {
  return email.trimmed().toLower();
}

} // namespace

QString Sessions::open(const QString &email, bool mustChangePassword) {
  const std::lock_guard lock(mutex_);
  std::erase_if(byToken_, [](const auto &entry) { return entry.second.expires < Clock::now(); });
  const QString token = newToken();
  byToken_[token] = {key(email), mustChangePassword, Clock::now() + kLifetime};
  return token;
}

std::optional<Session> Sessions::find(const QString &token) {
  const std::lock_guard lock(mutex_);
  const auto found = byToken_.find(token);
  if (found == byToken_.end() || found->second.expires < Clock::now())
    return std::nullopt;
  return found->second;
}

// Whoever else logged in with the old password is logged out: the built-in one is known to every
// shop, so a session opened with it must not outlive the owner's change.
void Sessions::passwordChanged(const QString &token) {
  const std::lock_guard lock(mutex_);
  const auto found = byToken_.find(token);
  if (found == byToken_.end())
    return;
  found->second.mustChangePassword = false;
  const QString email = found->second.email;
  std::erase_if(byToken_, [&](const auto &entry) {
    return entry.second.email == email && entry.first != token;
  });
}

void Sessions::close(const QString &token) {
  const std::lock_guard lock(mutex_);
  byToken_.erase(token);
}

std::chrono::milliseconds LoginThrottle::wait(const QString &email) {
  const std::lock_guard lock(mutex_);
  const auto found = byEmail_.find(key(email));
  if (found == byEmail_.end())
    return {};
  const auto left = found->second.nextTry - Clock::now();
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(left));
}

void LoginThrottle::failed(const QString &email) {
  const std::lock_guard lock(mutex_);
  // Guessed e-mails must not grow the table without end: forget waits long over.
  if (byEmail_.size() > kRemembered)
    std::erase_if(byEmail_, [](const auto &entry) {
      return entry.second.nextTry + std::chrono::hours(1) < Clock::now();
    });
  Failures &failures = byEmail_[key(email)];
  failures.count = std::min(failures.count + 1, 7);
  failures.nextTry = Clock::now() + std::chrono::seconds(1 << (failures.count - 1));
}

void LoginThrottle::succeeded(const QString &email) {
  const std::lock_guard lock(mutex_);
  byEmail_.erase(key(email));
}

} // namespace pontelo::service

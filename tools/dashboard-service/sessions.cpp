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

LoginTicket::LoginTicket(LoginThrottle &throttle, QString email, std::string address)
    : throttle_(throttle), email_(std::move(email)), address_(std::move(address)) {}

LoginTicket::~LoginTicket() {
  finish(false);
}

void LoginTicket::finish(bool succeeded) {
  if (finished_)
    return;
  finished_ = true;
  throttle_.finished(email_, address_, succeeded);
}

void LoginThrottle::Failures::add(Time now) {
  count = std::min(count + 1, 7);
  nextTry = now + std::chrono::seconds(1 << (count - 1));
}

std::variant<std::shared_ptr<LoginTicket>, std::chrono::milliseconds>
LoginThrottle::take(const QString &email, const std::string &address) {
  const std::lock_guard lock(mutex_);
  const Time now = Clock::now();
  forgetOld(now);
  Failures &fromAddress = byAddress_[address];
  EmailGuesses &guesses = byEmail_[key(email)];
  Time allowed = fromAddress.nextTry;
  if (guesses.guessedFrom.contains(address))
    allowed = std::max(allowed, guesses.failures.nextTry);
  if (guesses.checking)
    allowed = std::max(allowed, now + std::chrono::seconds(1));
  if (allowed > now)
    return std::chrono::ceil<std::chrono::milliseconds>(allowed - now);
  // Counted before the hash: a guess sent alongside this one already finds the wait.
  fromAddress.add(now);
  guesses.failures.add(now);
  guesses.guessedFrom.insert(address);
  guesses.checking = true;
  return std::make_shared<LoginTicket>(*this, key(email), address);
}

void LoginThrottle::finished(const QString &email, const std::string &address, bool succeeded) {
  const std::lock_guard lock(mutex_);
  const auto found = byEmail_.find(email);
  if (found != byEmail_.end())
    found->second.checking = false;
  if (!succeeded)
    return;
  byAddress_.erase(address);
  byEmail_.erase(email);
}

// Guessed e-mails and addresses must not grow the tables without end: forget waits long over.
void LoginThrottle::forgetOld(Time now) {
  if (byAddress_.size() + byEmail_.size() <= kRemembered)
    return;
  const Time before = now - std::chrono::hours(1);
  std::erase_if(byAddress_, [&](const auto &entry) { return entry.second.nextTry < before; });
  std::erase_if(byEmail_, [&](const auto &entry) {
    return !entry.second.checking && entry.second.failures.nextTry < before;
  });
}

} // namespace pontelo::service

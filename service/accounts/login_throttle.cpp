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

struct Failures {
  bool stored = false;
  int count = 0;
  qint64 nextTry = 0;
  qint64 checkingUntil = 0;

  void add(qint64 now) {
    count = std::min(count + 1, kMostFailures);
    nextTry = now + 1000 * (qint64(1) << (count - 1));
  }
};

void forgetOld(StoreConnection &db, qint64 now) {
  const qint64 before = now - kForgetAfterMs;
  db.run("DELETE FROM esperas_endereco WHERE proxima < ?", {before});
  db.run("DELETE FROM esperas_email WHERE proxima < ? AND verificando_ate < ?", {before, now});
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
  database_.write([&](StoreConnection &db) {
    forgetOld(db, now);
    const QString lock = QLatin1String(database_.lockingRead());
    Failures addressFailures;
    if (Rows a = db.run(
            QStringLiteral("SELECT falhas, proxima FROM esperas_endereco WHERE endereco = ?") +
                lock,
            {fromAddress});
        a.next())
      addressFailures = {true, a.value(0).toInt(), a.value(1).toLongLong(), 0};
    Failures emailFailures;
    if (Rows e = db.run(QStringLiteral("SELECT falhas, proxima, verificando_ate FROM"
                                       " esperas_email WHERE email = ?") +
                            lock,
                        {byEmail});
        e.next())
      emailFailures = {true, e.value(0).toInt(), e.value(1).toLongLong(), e.value(2).toLongLong()};

    qint64 allowed = addressFailures.nextTry;
    if (!trustedDevice)
      allowed = std::max(
          {allowed, emailFailures.nextTry, emailFailures.checkingUntil > now ? now + 1000 : 0});
    if (allowed > now) {
      wait = allowed - now;
      return;
    }
    // Counted before the hash: a guess sent alongside this one already finds the wait.
    addressFailures.add(now);
    emailFailures.add(now);
    db.run(addressFailures.stored
               ? "UPDATE esperas_endereco SET falhas = ?, proxima = ? WHERE endereco = ?"
               : "INSERT INTO esperas_endereco (falhas, proxima, endereco) VALUES (?, ?, ?)",
           {addressFailures.count, addressFailures.nextTry, fromAddress});
    db.run(emailFailures.stored ? "UPDATE esperas_email SET falhas = ?, proxima = ?,"
                                  " verificando_ate = ? WHERE email = ?"
                                : "INSERT INTO esperas_email (falhas, proxima, verificando_ate,"
                                  " email) VALUES (?, ?, ?, ?)",
           {emailFailures.count, emailFailures.nextTry,
            now + std::chrono::milliseconds(kCheckLease).count(), byEmail});
  });
  if (wait > 0)
    return std::chrono::milliseconds(wait);
  return std::make_shared<LoginTicket>(*this, byEmail, address);
}

void LoginThrottle::finished(const QString &byEmail, const std::string &address,
                             bool succeeded) const {
  database_.write([&](StoreConnection &db) {
    db.run("UPDATE esperas_email SET verificando_ate = 0 WHERE email = ?", {byEmail});
    if (!succeeded)
      return;
    db.run("DELETE FROM esperas_endereco WHERE endereco = ?", {QString::fromStdString(address)});
    db.run("DELETE FROM esperas_email WHERE email = ?", {byEmail});
  });
}

} // namespace pontelo::service

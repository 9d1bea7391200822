#include "sessions.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QString newToken() {
  QByteArray bytes(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw std::runtime_error("no random bytes");
  return QString::fromLatin1(bytes.toHex());
}

QString digest(const QString &token) {
  return QString::fromLatin1(
      QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString key(const QString &email) {
  return email.trimmed().toLower();
}

} // namespace

QString Sessions::open(const QString &email, bool mustChangePassword) {
  const QString token = newToken();
  const QDateTime now = clock_.now();
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery expired = prepared(db, "DELETE FROM sessoes WHERE expira < ?");
    runQuery(expired, {now.toMSecsSinceEpoch()});
    QSqlQuery insert = prepared(
        db, "INSERT INTO sessoes (token, email, trocar_senha, expira) VALUES (?, ?, ?, ?)");
    runQuery(insert, {digest(token), key(email), int(mustChangePassword),
                      now.addSecs(std::chrono::seconds(kLifetime).count()).toMSecsSinceEpoch()});
  });
  return token;
}

std::optional<Session> Sessions::find(const QString &token) const {
  std::optional<Session> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(
        db, "SELECT email, trocar_senha, expira FROM sessoes WHERE token = ? AND expira >= ?");
    runQuery(query, {digest(token), clock_.now().toMSecsSinceEpoch()});
    if (query.next())
      found = Session{query.value(0).toString(), query.value(1).toBool(),
                      QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong())};
  });
  return found;
}

// Whoever else logged in with the old password is logged out: the built-in one is known to every
// shop, so a session opened with it must not outlive the owner's change.
void Sessions::passwordChanged(const QString &token) {
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery owner = prepared(db, "SELECT email FROM sessoes WHERE token = ?");
    runQuery(owner, {digest(token)});
    if (!owner.next())
      return;
    const QString email = owner.value(0).toString();
    QSqlQuery kept = prepared(db, "UPDATE sessoes SET trocar_senha = 0 WHERE token = ?");
    runQuery(kept, {digest(token)});
    QSqlQuery others = prepared(db, "DELETE FROM sessoes WHERE email = ? AND token <> ?");
    runQuery(others, {email, digest(token)});
  });
}

void Sessions::close(const QString &token) {
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery remove = prepared(db, "DELETE FROM sessoes WHERE token = ?");
    runQuery(remove, {digest(token)});
  });
}

} // namespace pontelo::service

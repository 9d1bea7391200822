/*
 * Keeps logins as rows of the sessoes table. The browser gets a random token while the table holds
 * only its SHA-256 digest, so each lookup or removal hashes the token it is given first.
 */
#include "sessions.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

// 32 random bytes become 64 hex characters; a failed generator throws rather than yield a
// predictable token.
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

QString sessionTokenDigest(const QString &token) {
  return QString::fromLatin1(
      QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString Sessions::open(const QString &email, bool mustChangePassword) {
  // Token and time are fixed outside the work, because write() may run it again and the row must
  // match the token returned.
  const QString token = newToken();
  const QDateTime now = clock_.now();
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery expired = prepared(db, "DELETE FROM sessoes WHERE expira < ?");
    runQuery(expired, {now.toMSecsSinceEpoch()});
    QSqlQuery insert = prepared(
        db, "INSERT INTO sessoes (token, email, trocar_senha, expira) VALUES (?, ?, ?, ?)");
    // The expiry is stored in milliseconds: 12 hours add 43,200,000.
    runQuery(insert, {sessionTokenDigest(token), key(email), int(mustChangePassword),
                      now.addSecs(std::chrono::seconds(kLifetime).count()).toMSecsSinceEpoch()});
  });
  return token;
}

// Gives nothing for an unknown or expired token. Reading does not extend the expiry, and a session
// is still valid at its exact last millisecond.
std::optional<Session> Sessions::find(const QString &token) const {
  std::optional<Session> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(
        db, "SELECT email, trocar_senha, expira FROM sessoes WHERE token = ? AND expira >= ?");
    runQuery(query, {sessionTokenDigest(token), clock_.now().toMSecsSinceEpoch()});
    if (query.next())
      found = Session{query.value(0).toString(), query.value(1).toBool(),
                      QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong())};
  });
  return found;
}

// An unknown token matches no row and is not an error.
void Sessions::close(const QString &token) {
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery remove = prepared(db, "DELETE FROM sessoes WHERE token = ?");
    runQuery(remove, {sessionTokenDigest(token)});
  });
}

} // namespace pontelo::service

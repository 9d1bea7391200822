#include "sessions.h"

#include <QByteArray>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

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
  const QString token = newToken();
  const QDateTime now = clock_.now();
  database_.write([&](StoreConnection &db) {
    db.run("DELETE FROM sessoes WHERE expira < ?", {now.toMSecsSinceEpoch()});
    db.run("INSERT INTO sessoes (token, email, trocar_senha, expira) VALUES (?, ?, ?, ?)",
           {sessionTokenDigest(token), key(email), int(mustChangePassword),
            now.addSecs(std::chrono::seconds(kLifetime).count()).toMSecsSinceEpoch()});
  });
  return token;
}

std::optional<Session> Sessions::find(const QString &token) const {
  std::optional<Session> found;
  database_.read([&](StoreConnection &db) {
    Rows row = db.run("SELECT email, trocar_senha, expira FROM sessoes WHERE token = ? AND"
                      " expira >= ?",
                      {sessionTokenDigest(token), clock_.now().toMSecsSinceEpoch()});
    if (row.next())
      found = Session{row.value(0).toString(), row.value(1).toBool(),
                      QDateTime::fromMSecsSinceEpoch(row.value(2).toLongLong())};
  });
  return found;
}

void Sessions::close(const QString &token) {
  database_.write([&](StoreConnection &db) {
    db.run("DELETE FROM sessoes WHERE token = ?", {sessionTokenDigest(token)});
  });
}

} // namespace pontelo::service

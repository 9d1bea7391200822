/*
 * Opens, finds and closes panel sessions in the store, each known by a random token that open()
 * returns to its caller.
 */
#include "sessions.h"

#include <QByteArray>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QString newToken() {
  // 32 bytes become a token of 64 hex characters.
  QByteArray bytes(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw std::runtime_error("no random bytes");
  return QString::fromLatin1(bytes.toHex());
}

} // namespace

QString Sessions::open(const QString &email, bool mustChangePassword) {
  const QString token = newToken();
  // Read once, so that the start and the end of the session rest on the same moment.
  const QDateTime now = clock_.now();
  store_.openSession(token, email, mustChangePassword,
                     now.addSecs(std::chrono::seconds(kLifetime).count()), now);
  return token;
}

std::optional<Session> Sessions::find(const QString &token) const {
  return store_.session(token, clock_.now());
}

void Sessions::close(const QString &token) {
  store_.closeSession(token);
}

} // namespace pontelo::service

/*
 * Turns a password into a self-describing PBKDF2 string and checks a password against one. Both
 * directions share derive(), and the salt and iteration count travel inside the string, so
 * checking needs nothing but the string itself.
 */
#include "password_hash.h"

#include "common/error.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

// Applies to new hashes only: a stored one is checked with the count written in it, so changing
// this leaves old passwords valid.
constexpr int kIterations = 210000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
  const QByteArray secret = password.toUtf8();
  QByteArray digest(32, '\0');
  if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                        iterations, EVP_sha256(), int(digest.size()),
                        reinterpret_cast<unsigned char *>(digest.data())) != 1)
    throw Error(QStringLiteral("Falha ao proteger a senha do painel."));
  return digest;
}

} // namespace

QString passwordHash(const QString &password) {
  QByteArray salt(16, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
    throw Error(QStringLiteral("Falha ao proteger a senha do painel."));
  const QByteArray digest = derive(password, salt, kIterations);
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool passwordMatches(const QString &password, const QString &hash) {
  // Base64 has no "$", so a well-formed hash splits into exactly four parts.
  const QStringList parts = hash.split(u'$');
  if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
    return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations <= 0)
    return false;
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  const QByteArray actual =
      derive(password, QByteArray::fromBase64(parts[2].toLatin1()), iterations);
  // The sizes are compared first because CRYPTO_memcmp reads the given number of bytes from both
  // sides; its time does not depend on where they differ.
  return actual.size() == expected.size() &&
         CRYPTO_memcmp(actual.constData(), expected.constData(), std::size_t(actual.size())) == 0;
}

} // namespace pontelo::service

/*
 * Derives a salted PBKDF2 digest of a password and packs it into one string with the salt and
 * iteration count needed to repeat the derivation.
 */
#include "password_hash.h"

#include "common/error.h"

#include <QByteArray>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace pontelo::service {

QString passwordHash(const QString &password) {
  constexpr int kIterations = 210000;
  const QByteArray secret = password.toUtf8();
  QByteArray salt(16, '\0');
  QByteArray digest(32, '\0');
  // The || stops at the first failure, so nothing is derived from a salt that was not filled.
  if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1 ||
      PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                        kIterations, EVP_sha256(), int(digest.size()),
                        reinterpret_cast<unsigned char *>(digest.data())) != 1)
    throw Error(QStringLiteral("Falha ao proteger a senha do painel."));
  // Base64 never contains '$', so the four fields split unambiguously.
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

} // namespace pontelo::service

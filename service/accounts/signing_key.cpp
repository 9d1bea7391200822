/*
 * Signs text with HMAC under a 32-byte random key that the store holds; verify() signs the text
 * again and compares, so both directions share one computation.
 */
#include "signing_key.h"

#include <QMessageAuthenticationCode>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QByteArray randomKey() {
  QByteArray bytes(32, '\0');
  // RAND_bytes returns 1 only on success; anything else throws, so a key still filled with zeros
  // is never offered to the store.
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw Error(QStringLiteral("Sem bytes aleatórios para a chave de assinatura do serviço."));
  return bytes;
}

} // namespace

SigningKey SigningKey::fromStore(CompanyStore &store) {
  // Two processes starting on a new store may both make one: the first written is everyone's.
  return SigningKey(store.signingKey(randomKey()));
}

QByteArray SigningKey::sign(QByteArrayView text) const {
  return QMessageAuthenticationCode::hash(text.toByteArray(), key_, QCryptographicHash::Sha256)
      .toHex();
}

bool SigningKey::verify(QByteArrayView text, QByteArrayView signature) const {
  const QByteArray expected = sign(text);
  // The sizes must match first, because CRYPTO_memcmp reads expected.size() bytes (64 hex digits)
  // from both sides.
  return signature.size() == expected.size() &&
         CRYPTO_memcmp(expected.constData(), signature.constData(), std::size_t(expected.size())) ==
             0;
}

} // namespace pontelo::service

/*
 * Hashes a token's UTF-8 bytes with SHA-256 into 64 lowercase hex digits, the same for equal
 * tokens.
 */
#include "session_token.h"

#include <QCryptographicHash>

namespace pontelo::service {

QString sessionTokenDigest(const QString &token) {
  return QString::fromLatin1(
      QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace pontelo::service

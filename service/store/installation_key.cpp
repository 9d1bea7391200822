/*
 * Turns an Authorization header into a state and a digest, and compares that digest with a stored
 * one. The key's text is not kept after hashing.
 */
#include "installation_key.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <openssl/crypto.h>

namespace pontelo::service {
namespace {

constexpr std::size_t kKeyLength = 64;
const std::string kScheme = "Bearer ";

bool lowercaseHex(const std::string &text) {
  return text.size() == kKeyLength && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

} // namespace

PresentedKey PresentedKey::fromHeader(const std::string &authorization) {
  PresentedKey key;
  if (authorization.empty())
    return key;
  // Stays Malformed, with an empty digest, unless both checks below pass.
  key.state_ = State::Malformed;
  if (!authorization.starts_with(kScheme))
    return key;
  const std::string text = authorization.substr(kScheme.size());
  if (!lowercaseHex(text))
    return key;
  key.state_ = State::Present;
  key.digest_ = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
          .toHex());
  return key;
}

bool PresentedKey::matches(const QString &storedDigest) const {
  // CRYPTO_memcmp reads the same count of bytes from both sides, so the sizes must agree first. An
  // empty stored digest never matches the 64 hex digits of a present key.
  if (!present() || storedDigest.size() != digest_.size())
    return false;
  const QByteArray ours = digest_.toLatin1();
  const QByteArray theirs = storedDigest.toLatin1();
  return CRYPTO_memcmp(ours.constData(), theirs.constData(), std::size_t(ours.size())) == 0;
}

} // namespace pontelo::service

#pragma once

#include "company_store.h"

#include <QByteArray>
#include <QByteArrayView>

namespace pontelo::service {

// The key the service signs what it hands to browsers with (a trusted device's cookie, a link to
// follow later): made once, kept in the store, so that every process of one store signs alike and
// a restart keeps what was signed valid.
class SigningKey final {
public:
  // The store's key, made on the first call against a new store.
  static SigningKey fromStore(CompanyStore &store);

  // HMAC-SHA256 of the text, in lowercase hex.
  QByteArray sign(QByteArrayView text) const;
  // Whether the signature is the text's; in constant time.
  bool verify(QByteArrayView text, QByteArrayView signature) const;

private:
  explicit SigningKey(QByteArray key) : key_(std::move(key)) {}

  QByteArray key_;
};

} // namespace pontelo::service

#include "signing_key.h"

#include <QMessageAuthenticationCode>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

const QString kName = QStringLiteral("assinatura");

QByteArray randomKey() {
  QByteArray bytes(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw Error(QStringLiteral("Sem bytes aleatórios para a chave de assinatura do serviço."));
  return bytes.toHex();
}

} // namespace

SigningKey SigningKey::fromStore(const StoreDatabase &database) {
  QByteArray key;
  // Two processes starting on a new store may both make one: the first written is everyone's.
  database.write([&](StoreConnection &db) {
    const char *insert = database.location().kind == StoreLocation::Kind::SQLite
                             ? "INSERT OR IGNORE INTO chaves_servico (nome, valor) VALUES (?, ?)"
                             : "INSERT IGNORE INTO chaves_servico (nome, valor) VALUES (?, ?)";
    db.run(insert, {kName, QString::fromLatin1(randomKey())});
    Rows stored = db.run("SELECT valor FROM chaves_servico WHERE nome = ?", {kName});
    if (!stored.next())
      throw StoreError(QStringLiteral("A chave de assinatura do serviço sumiu do banco."), false);
    key = QByteArray::fromHex(stored.value(0).toString().toLatin1());
  });
  return SigningKey(key);
}

QByteArray SigningKey::sign(QByteArrayView text) const {
  return QMessageAuthenticationCode::hash(text.toByteArray(), key_, QCryptographicHash::Sha256)
      .toHex();
}

bool SigningKey::verify(QByteArrayView text, QByteArrayView signature) const {
  const QByteArray expected = sign(text);
  return signature.size() == expected.size() &&
         CRYPTO_memcmp(expected.constData(), signature.constData(), std::size_t(expected.size())) ==
             0;
}

} // namespace pontelo::service

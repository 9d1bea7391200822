// The credentials' cipher: deciphering any text ends in a text or an Error, never a crash, and
// enciphering a text of codes 1 to 255 deciphers back to it.
#include "common/error.h"
#include "mirror/crypt.h"
#include "property.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  using pontelo::fuzz::require;
  // The first 48 bytes are the key (a character each, never code 0), the rest the text.
  constexpr std::size_t kKey = 48;
  if (size < kKey)
    return 0;
  QString key;
  for (std::size_t i = 0; i < kKey; ++i)
    key += QChar(data[i] == 0 ? 1 : data[i]);
  const QByteArray rest(reinterpret_cast<const char *>(data + kKey), qsizetype(size - kKey));

  for (const QString &stored : {QString::fromLatin1(rest), QString::fromUtf8(rest)}) {
    try {
      Crypt(CryptMode::Decifrar, stored, key);
    } catch (const Error &) {
      // Not a stored value: the caller reports it.
    }
  }

  QString text = QString::fromLatin1(rest);
  text.remove(QChar(0));
  const QString enciphered = Crypt(CryptMode::Cifrar, text, key);
  require(Crypt(CryptMode::Decifrar, enciphered, key) == text,
          "enciphered text deciphers back to itself", text);

  // Codes beyond 255 are not kept (the stored format has two hex digits a character); such a
  // text still enciphers and deciphers without a crash.
  const QString beyond = QString::fromUtf8(rest);
  Crypt(CryptMode::Decifrar, Crypt(CryptMode::Cifrar, beyond, key), key);
  return 0;
}

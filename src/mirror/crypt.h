#pragma once

#include <QString>

namespace pontelo {

// The reversible cipher of the app database credentials stored in the local config table.
// An empty source gives an empty text. The key is the 48 characters the stored values were
// enciphered with. Deciphering a text that is not hexadecimal digits (or only the offset pair)
// raises Error, as does a key of another length.
enum class CryptMode { Cifrar, Decifrar };

QString Crypt(CryptMode mode, const QString &source, const QString &key);

} // namespace pontelo

#pragma once

#include <QString>

namespace pontelo {

// The reversible cipher of the app database credentials stored in the local config table.
// Mode "C" enciphers, "D" deciphers; any other mode, and an empty source, give an empty text.
// The key is the 48 characters the stored values were enciphered with. Deciphering a text that
// is not hexadecimal digits (or only the offset pair) raises Error, as does a key of another
// length.
QString Crypt(const QString &mode, const QString &source, const QString &key);

} // namespace pontelo

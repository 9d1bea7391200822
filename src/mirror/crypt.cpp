#include "mirror/crypt.h"

#include "common/error.h"

namespace pontelo {
namespace {

constexpr int KeyLen = 48;

// Walks the key from its first to its last character, then from the first again.
class KeyWalk final {
public:
  explicit KeyWalk(const QString &key) : key_(key) {
    if (key_.size() != KeyLen)
      throw Error(QStringLiteral("A chave da cifra deve ter %1 caracteres.").arg(KeyLen));
  }
  int next() {
    KeyPos = KeyPos < KeyLen ? KeyPos + 1 : 1;
    return key_.at(KeyPos - 1).unicode();
  }

private:
  const QString &key_;
  int KeyPos = 0;
};

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  return -1;
}

// One or two hexadecimal digits in either case; anything else, or nothing, is a conversion error.
int hexValue(const QString &piece) {
  int value = 0;
  for (const QChar c : piece) {
    const int digit = hexDigit(c);
    if (digit < 0)
      throw Error(QStringLiteral("'%1' não é um valor hexadecimal válido.").arg(piece));
    value = value * 16 + digit;
  }
  if (piece.isEmpty())
    throw Error(QStringLiteral("'' não é um valor hexadecimal válido."));
  return value;
}

QString hexPair(int value) {
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString encipher(const QString &source, KeyWalk &key) {
  int OffSet = 128;
  QString result = hexPair(OffSet);
  for (const QChar c : source) {
    int SrcAsc = (c.unicode() + OffSet) % 255;
    SrcAsc ^= key.next();
    result += hexPair(SrcAsc);
    OffSet = SrcAsc;
  }
  return result;
}

QString decipher(const QString &source, KeyWalk &key) {
  int OffSet = hexValue(source.left(2));
  QString result;
  qsizetype SrcPos = 3;
  do {
    const int SrcAsc = hexValue(source.mid(SrcPos - 1, 2));
    int TmpSrcAsc = SrcAsc ^ key.next();
    TmpSrcAsc = TmpSrcAsc <= OffSet ? 255 + TmpSrcAsc - OffSet : TmpSrcAsc - OffSet;
    // Code 255 enciphered right after a value of 255 comes back as 0 from the step above; a text
    // never holds code 0, so 0 can only stand for 255.
    result += QChar(TmpSrcAsc == 0 ? 255 : TmpSrcAsc);
    OffSet = SrcAsc;
    SrcPos += 2;
  } while (SrcPos < source.size());
  return result;
}

} // namespace

QString Crypt(CryptMode mode, const QString &source, const QString &key) {
  if (source.isEmpty())
    return {};
  KeyWalk walk(key);
  return mode == CryptMode::Cifrar ? encipher(source, walk) : decipher(source, walk);
}

} // namespace pontelo

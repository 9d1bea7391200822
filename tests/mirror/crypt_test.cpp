#include "common/error.h"
#include "mirror/crypt.h"
#include "settings/defaults.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// The key the values below were worked out with, pinned here: a new key in the defaults file
// changes what the program writes, not what these cases check.
const QString &key() {
  static const QString k = QStringLiteral("LRKLUIDYX8R01YVXB6VCR270RGVOFN7RBV9YZY66RODY8MD9");
  return k;
}

TEST(CryptKey, IsFortyEightLettersAndDigits) {
  const QString defaultsKey = Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR)).cipherKey;
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{48}$")).match(defaultsKey).hasMatch());
}

// Worked out by hand with the key LRKL...MD9: 'L' = 0x4C, 'R' = 0x52.
struct Pair {
  const char16_t *plain;
  const char *enciphered;
};

void PrintTo(const Pair &p, std::ostream *os) {
  *os << p.enciphered;
}

class CryptPairs : public testing::TestWithParam<Pair> {};

TEST_P(CryptPairs, EnciphersAndDeciphers) {
  const QString plain = QString::fromUtf16(GetParam().plain);
  const QString enciphered = QString::fromLatin1(GetParam().enciphered);
  EXPECT_EQ(Crypt(CryptMode::Cifrar, plain, key()), enciphered);
  EXPECT_EQ(Crypt(CryptMode::Decifrar, enciphered, key()), plain);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, CryptPairs,
    testing::Values(
        // (65 + 128) mod 255 = 193 = C1; C1 xor 4C = 8D
        Pair{u"A", "808D"},
        // then (66 + 8D) mod 255 = CF; CF xor 52 = 9D
        Pair{u"AB", "808D9D"},
        // '3' enciphers to FF; 255 after it gives (255 + 255) mod 255 = 0, xor 52 = 52
        Pair{u"3\u00FF", "80FF52"},
        // Code 255 first: (255 + 128) mod 255 = 128 = 80; 80 xor 4C = CC
        Pair{u"\u00FF", "80CC"}),
    [](const auto &info) { return std::string(info.param.enciphered); });

struct Deciphered {
  const char *source;
  const char16_t *plain;
};

void PrintTo(const Deciphered &d, std::ostream *os) {
  *os << d.source;
}

class CryptDecipherOnly : public testing::TestWithParam<Deciphered> {};

TEST_P(CryptDecipherOnly, Gives) {
  EXPECT_EQ(Crypt(CryptMode::Decifrar, QString::fromLatin1(GetParam().source), key()),
            QString::fromUtf16(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(Edges, CryptDecipherOnly,
                         testing::Values(
                             // Lower-case digits read the same.
                             Deciphered{"808d9d", u"AB"},
                             // Odd length five: the last character is ignored.
                             Deciphered{"808D9", u"A"},
                             // Length three: the third character alone is the value 8; 8 xor 4C =
                             // 44 = 68, not above the offset 128, so 255 + 68 - 128 = 195.
                             Deciphered{"808", u"\u00C3"}),
                         [](const auto &info) { return std::string(info.param.source); });

TEST(Crypt, EmptySourceGivesEmptyTextInBothModes) {
  for (const CryptMode mode : {CryptMode::Cifrar, CryptMode::Decifrar})
    EXPECT_EQ(Crypt(mode, QString(), key()), QString());
}

TEST(Crypt, BadEncipheredTextsRaiseConversionErrors) {
  for (const char *source : {"80", "8", "8G12", "XX8D", "80 1", "80+1", "80-1", "808Z"})
    EXPECT_THROW(Crypt(CryptMode::Decifrar, QString::fromLatin1(source), key()), Error) << source;
}

TEST(Crypt, KeyOfAnotherLengthIsRefused) {
  EXPECT_THROW(Crypt(CryptMode::Cifrar, QStringLiteral("A"), QStringLiteral("ABC")), Error);
  EXPECT_THROW(Crypt(CryptMode::Decifrar, QStringLiteral("808D"), QString()), Error);
}

TEST(Crypt, EveryCodeFromOneTo255ComesBackAloneAndAfterEveryOther) {
  for (char16_t first = 1; first <= 255; ++first) {
    const QString alone(QChar{first});
    const QString enciphered = Crypt(CryptMode::Cifrar, alone, key());
    ASSERT_EQ(enciphered.size(), 4);
    ASSERT_TRUE(enciphered.startsWith(QLatin1String("80")));
    ASSERT_EQ(Crypt(CryptMode::Decifrar, enciphered, key()), alone) << int(first);
    for (char16_t second = 1; second <= 255; ++second) {
      const QString pair = alone + QChar{second};
      ASSERT_EQ(Crypt(CryptMode::Decifrar, Crypt(CryptMode::Cifrar, pair, key()), key()), pair)
          << int(first) << ' ' << int(second);
    }
  }
}

TEST(Crypt, LongTextsWalkTheKeyAgainFromItsFirstCharacter) {
  QString text;
  for (char16_t code = 1; code <= 255; ++code)
    text += QChar{code};
  const QString enciphered = Crypt(CryptMode::Cifrar, text, key());
  ASSERT_EQ(enciphered.size(), 2 + 2 * text.size());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^80[0-9A-F]*$")).match(enciphered).hasMatch());
  EXPECT_EQ(Crypt(CryptMode::Decifrar, enciphered, key()), text);

  // Character n uses key character ((n - 1) mod 48) + 1: the 49th and 97th use the first again.
  const QString k = key();
  for (const int n : {1, 48, 49, 96, 97, 255}) {
    const int previous = enciphered.mid(2 * (n - 1), 2).toInt(nullptr, 16);
    const int pair = enciphered.mid(2 * n, 2).toInt(nullptr, 16);
    const int keyChar = k.at((n - 1) % 48).unicode();
    EXPECT_EQ(pair, ((text.at(n - 1).unicode() + previous) % 255) ^ keyChar) << n;
  }
}

TEST(Crypt, CodesAbove255AreNotKept) {
  // (256 + 128) mod 255 = 129 = 81; 81 xor 4C = CD; back: 129 - 128 = 1.
  EXPECT_EQ(Crypt(CryptMode::Cifrar, QStringLiteral("\u0100"), key()), QStringLiteral("80CD"));
  EXPECT_EQ(Crypt(CryptMode::Decifrar, QStringLiteral("80CD"), key()), QString(QChar(1)));
}

} // namespace
} // namespace pontelo

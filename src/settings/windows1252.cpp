#include "settings/windows1252.h"

#include <algorithm>
#include <array>

namespace pontelo {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the Latin-1 character of the same number. The five
// bytes the code page leaves unassigned stand for the control characters of their number, as
// Windows reads them.
constexpr std::array<char16_t, 32> kFrom0x80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t characterOf(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kFrom0x80[byte - 0x80] : char16_t(byte);
}

std::optional<char> byteOf(char16_t c) {
  const auto *found = std::find(kFrom0x80.begin(), kFrom0x80.end(), c);
  if (found != kFrom0x80.end())
    return static_cast<char>(0x80 + (found - kFrom0x80.begin()));
  if (c <= 0x7F || (c >= 0xA0 && c <= 0xFF))
    return static_cast<char>(c);
  return std::nullopt;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  std::transform(bytes.begin(), bytes.end(), text.begin(),
                 [](char byte) { return QChar(characterOf(static_cast<unsigned char>(byte))); });
  return text;
}

std::optional<QByteArray> toWindows1252(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    const auto byte = byteOf(c.unicode());
    if (!byte)
      return std::nullopt;
    bytes.append(*byte);
  }
  return bytes;
}

} // namespace pontelo

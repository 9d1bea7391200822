#include "settings/ini_line.h"

#include "settings/windows1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace pontelo {
namespace {

bool isAscii(const QByteArray &bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::optional<QString> fromStrictUtf8(const QByteArray &bytes) {
  // Stateless: a sequence cut short at the end of the line is an error too. A byte order mark
  // stays in the text, as any other character would.
  QStringDecoder decode(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decode(bytes);
  if (decode.hasError())
    return std::nullopt;
  return text;
}

} // namespace

IniLine IniLine::read(QByteArray bytes, QByteArray ending) {
  IniLine line;
  if (isAscii(bytes)) {
    line.text = QString::fromLatin1(bytes);
  } else if (const auto utf8 = fromStrictUtf8(bytes)) {
    line.text = *utf8;
    line.encoding = Encoding::Utf8;
  } else {
    line.text = fromWindows1252(bytes);
    line.encoding = Encoding::Windows1252;
  }
  line.bytes = std::move(bytes);
  line.ending = std::move(ending);
  return line;
}

IniLine IniLine::written(const QString &text, bool inWindows1252, QByteArray ending) {
  auto ansi = inWindows1252 ? toWindows1252(text) : std::nullopt;
  // Code-page bytes that also form valid UTF-8 ("Ã©" is the bytes of "é") would read back as
  // other text: such a line is written in UTF-8, so it reads back as written.
  if (ansi && !isAscii(*ansi) && fromStrictUtf8(*ansi))
    ansi.reset();
  IniLine line = read(ansi ? *ansi : text.toUtf8(), std::move(ending));
  line.text = text;
  return line;
}

} // namespace pontelo

// One line of an INI file: valid UTF-8 reads as itself and keeps its bytes, and whatever text is
// written, in either encoding, reads back as that text.
#include "settings/ini_line.h"
#include "property.h"
#include "settings/windows1252.h"

#include <QStringDecoder>
#include <cstdint>

namespace {

std::optional<QString> strictUtf8(const QByteArray &bytes) {
  QStringDecoder decode(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decode(bytes);
  return decode.hasError() ? std::nullopt : std::optional(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  using pontelo::fuzz::require;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

  const IniLine line = IniLine::read(bytes, "\r\n");
  require(line.bytes == bytes && line.ending == "\r\n", "a line read keeps its bytes");
  if (const auto utf8 = strictUtf8(bytes))
    require(line.text == *utf8, "valid UTF-8 reads as itself", line.text);
  else
    require(line.text == fromWindows1252(bytes), "anything else reads in the code page");

  for (const bool inWindows1252 : {false, true}) {
    const IniLine written = IniLine::written(line.text, inWindows1252);
    require(IniLine::read(written.bytes, {}).text == line.text,
            "a written line reads back as its text", line.text);
  }
  if (const auto ansi = toWindows1252(line.text))
    require(fromWindows1252(*ansi) == line.text, "the code page holds what it takes");
  return 0;
}

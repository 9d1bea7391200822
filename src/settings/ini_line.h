#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo {

// One line of an INI file: its text, and the bytes it was read as or is to be written as. Each
// line has an encoding of its own, so that a file Windows programs and this one both wrote reads
// right, and a line nobody changed goes back to the disk exactly as it was.
struct IniLine {
  enum class Encoding {
    Ascii,      // readable either way
    Utf8,       // valid UTF-8 with characters beyond ASCII
    Windows1252 // anything else: the ANSI code page of a Windows program
  };

  // UTF-8 when the bytes are valid UTF-8, else Windows-1252.
  static IniLine read(QByteArray bytes, QByteArray ending);
  // Windows-1252 when asked for and able to hold the text (and its bytes do not also read as other
  // UTF-8 text), else UTF-8. The line keeps `ending`.
  static IniLine written(const QString &text, bool inWindows1252, QByteArray ending = {});

  QString text;
  QByteArray bytes;  // without the line ending
  QByteArray ending; // as read; empty for a new line, or a last line that had none
  Encoding encoding = Encoding::Ascii;
};

} // namespace pontelo

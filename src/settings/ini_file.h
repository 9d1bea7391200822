#pragma once

#include "settings/ini_line.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace pontelo {

// An INI file read and written the way Windows profile files behave: section and key names compare
// without case, values are trimmed and lose one pair of surrounding quotes, the first match wins,
// and a write changes only its own line, keeping every other key, section and comment byte for
// byte. Each line is read as UTF-8 or, when it is not valid UTF-8, in the Windows ANSI code page;
// a written line stays readable to the Windows programs that share the file (see lineFor). Each
// write reaches the disk at once; a refused write raises Error naming the file and keeps it whole.
class IniFile final {
public:
  explicit IniFile(QString path);
  // The file as these bytes hold it, for reading; a write replaces the file at `path`.
  IniFile(QString path, QByteArray contents);

  const QString &path() const { return path_; }

  std::optional<QString> read(const QString &section, const QString &key) const;
  QString readString(const QString &section, const QString &key, const QString &fallback) const;
  // Decimal or "0x" hexadecimal whole numbers; anything else gives the fallback.
  int readInteger(const QString &section, const QString &key, int fallback) const;
  bool readBool(const QString &section, const QString &key, bool fallback) const;

  void writeString(const QString &section, const QString &key, const QString &value);
  void writeBool(const QString &section, const QString &key, bool value);

private:
  struct Found {
    qsizetype sectionLine = -1; // header line of the section, -1 when missing
    qsizetype keyLine = -1;     // line of the key, -1 when missing
    qsizetype lastEntry = -1;   // last non-blank line of the section
  };
  void load(QByteArray bytes);
  Found find(const QString &section, const QString &key) const;
  IniLine lineFor(const QString &text, const IniLine *replaced = nullptr) const;
  void insertLine(qsizetype at, IniLine line);
  bool writtenInWindows1252() const;
  void save() const;

  QString path_;
  QByteArray byteOrderMark_;
  QList<IniLine> lines_;
  QByteArray newline_;
};

} // namespace pontelo

#include "settings/ini_file.h"

#include "common/atomic_file.h"

#include <QFile>
#include <algorithm>

namespace pontelo {
namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// The lines with the ending each had; a final line ending ends the last line, it starts no other.
QList<IniLine> splitLines(const QByteArray &bytes) {
  QList<IniLine> lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', start);
    if (newline < 0) {
      lines.append(IniLine::read(bytes.sliced(start), {}));
      break;
    }
    const qsizetype end = newline > start && bytes[newline - 1] == '\r' ? newline - 1 : newline;
    lines.append(
        IniLine::read(bytes.sliced(start, end - start), bytes.sliced(end, newline + 1 - end)));
    start = newline + 1;
  }
  return lines;
}

QString sectionName(const QString &line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'['))
    return {};
  const qsizetype end = t.indexOf(u']');
  return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

bool isSection(const QString &line) {
  return line.trimmed().startsWith(u'[');
}

bool isComment(const QString &line) {
  const QString t = line.trimmed();
  return t.startsWith(u';') || t.startsWith(u'#');
}

std::optional<QString> keyOf(const QString &line) {
  if (isSection(line) || isComment(line))
    return std::nullopt;
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0)
    return std::nullopt;
  return line.left(eq).trimmed();
}

QString valueOf(const QString &line) {
  QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

std::optional<int> parseWhole(const QString &text) {
  QString t = text;
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.front() == u'-';
    t.remove(0, 1);
  }
  if (t.isEmpty())
    return std::nullopt;
  int base = 10;
  if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  }
  for (const QChar c : t)
    if (!(base == 10 ? c.isDigit() : isxdigit(c.unicode()) != 0) || c.unicode() > 127)
      return std::nullopt;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok, base);
  const qlonglong value = negative ? -n : n;
  if (!ok || value < INT_MIN || value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}

// A missing or unreadable file reads as empty, like the system's own profile calls.
QByteArray contentsOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

IniFile::IniFile(QString path) : IniFile(path, contentsOf(path)) {}

IniFile::IniFile(QString path, QByteArray contents) : path_(std::move(path)) {
#ifdef Q_OS_WIN
  newline_ = "\r\n";
#else
  newline_ = "\n";
#endif
  load(std::move(contents));
}

void IniFile::load(QByteArray bytes) {
  if (bytes.contains("\r\n"))
    newline_ = "\r\n";
  if (bytes.startsWith(kByteOrderMark)) {
    byteOrderMark_ = kByteOrderMark;
    bytes.remove(0, kByteOrderMark.size());
  }
  lines_ = splitLines(bytes);
}

IniFile::Found IniFile::find(const QString &section, const QString &key) const {
  Found found;
  bool inSection = false;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString &line = lines_[i].text;
    if (isSection(line)) {
      if (inSection)
        break; // the first matching section is the one the system uses
      inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
      if (inSection)
        found.sectionLine = found.lastEntry = i;
      continue;
    }
    if (!inSection)
      continue;
    if (!line.trimmed().isEmpty())
      found.lastEntry = i;
    const auto k = keyOf(line);
    if (found.keyLine < 0 && k && k->compare(key, Qt::CaseInsensitive) == 0)
      found.keyLine = i;
  }
  return found;
}

std::optional<QString> IniFile::read(const QString &section, const QString &key) const {
  const Found f = find(section, key);
  if (f.keyLine < 0)
    return std::nullopt;
  return valueOf(lines_[f.keyLine].text);
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &fallback) const {
  return read(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const {
  const auto text = read(section, key);
  if (!text)
    return fallback;
  return parseWhole(*text).value_or(fallback);
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
  const Found f = find(section, key);
  if (f.keyLine >= 0) {
    IniLine &line = lines_[f.keyLine];
    line = lineFor(*keyOf(line.text) + u'=' + value, &line);
  } else if (f.sectionLine >= 0) {
    insertLine(f.lastEntry + 1, lineFor(key + u'=' + value));
  } else {
    if (!lines_.isEmpty() && !lines_.back().text.trimmed().isEmpty())
      insertLine(lines_.size(), lineFor(QString()));
    insertLine(lines_.size(), lineFor(u'[' + section + u']'));
    insertLine(lines_.size(), lineFor(key + u'=' + value));
  }
  save();
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A changed line keeps its encoding: UTF-8 stays UTF-8, and Windows-1252 stays so while the code
// page holds the text. A new line, or one that was plain ASCII, follows the file, so that a file a
// Windows program wrote in its code page stays readable to it.
IniLine IniFile::lineFor(const QString &text, const IniLine *replaced) const {
  using enum IniLine::Encoding;
  const IniLine::Encoding was = replaced ? replaced->encoding : Ascii;
  const bool inWindows1252 = was == Windows1252 || (was == Ascii && writtenInWindows1252());
  return IniLine::written(text, inWindows1252, replaced ? replaced->ending : newline_);
}

// A last line the file had without a line ending keeps it so while it stays last; one that gets a
// line after it needs an ending first.
void IniFile::insertLine(qsizetype at, IniLine line) {
  if (at > 0 && lines_[at - 1].ending.isEmpty())
    lines_[at - 1].ending = newline_;
  lines_.insert(at, std::move(line));
}

// Some line in the code page and none in UTF-8; a byte order mark declares UTF-8.
bool IniFile::writtenInWindows1252() const {
  const auto anyIn = [this](IniLine::Encoding encoding) {
    return std::any_of(lines_.begin(), lines_.end(),
                       [encoding](const IniLine &line) { return line.encoding == encoding; });
  };
  return byteOrderMark_.isEmpty() && anyIn(IniLine::Encoding::Windows1252) &&
         !anyIn(IniLine::Encoding::Utf8);
}

void IniFile::save() const {
  QByteArray bytes = byteOrderMark_;
  for (const IniLine &line : lines_)
    bytes += line.bytes + line.ending;
  replaceFileContents(path_, bytes);
}

} // namespace pontelo

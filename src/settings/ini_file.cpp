#include "settings/ini_file.h"

#include "common/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace pontelo {
namespace {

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

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
#ifdef Q_OS_WIN
  newline_ = QStringLiteral("\r\n");
#else
  newline_ = QStringLiteral("\n");
#endif
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly))
    return; // a missing or unreadable file reads as empty, like the system's own profile calls
  const QByteArray bytes = file.readAll();
  if (bytes.contains("\r\n"))
    newline_ = QStringLiteral("\r\n");
  auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  if (decode.hasError())
    text = QString::fromLatin1(bytes); // a file saved in the old ANSI code page
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines_ = text.split(u'\n');
  if (!lines_.isEmpty() && lines_.back().isEmpty())
    lines_.removeLast();
}

IniFile::Found IniFile::find(const QString &section, const QString &key) const {
  Found found;
  bool inSection = false;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString &line = lines_[i];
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
  return valueOf(lines_[f.keyLine]);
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
    lines_[f.keyLine] = *keyOf(lines_[f.keyLine]) + u'=' + value;
  } else if (f.sectionLine >= 0) {
    lines_.insert(f.lastEntry + 1, key + u'=' + value);
  } else {
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
      lines_.append(QString());
    lines_.append(u'[' + section + u']');
    lines_.append(key + u'=' + value);
  }
  save();
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save() const {
  const auto refused = [this] {
    return Error(QStringLiteral("Não foi possível gravar no arquivo %1").arg(path_));
  };
  const QFileInfo info(path_);
  if (info.exists() && !info.isWritable())
    throw refused();
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly))
    throw refused();
  const QString text = lines_.join(newline_) + newline_;
  file.write(text.toUtf8());
  if (!file.commit())
    throw refused();
}

} // namespace pontelo

// The INI file: whatever bytes a file holds, writing one key gives that key the value written,
// leaves every other key's value as it was, and leaves every other line byte for byte.
#include "settings/ini_file.h"
#include "property.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <utility>

namespace pontelo::fuzz {
namespace {

using Name = std::pair<QString, QString>; // section, key

// The input: the file's bytes, then NUL-separated the section, the key and the value written.
struct Input {
  QByteArray file;
  QString section = QStringLiteral("config");
  QString key = QStringLiteral("email");
  QString value = QStringLiteral("x");
};

// What a caller may pass: names and values of one line, without the characters that would make
// them something else (a comment, a section, a second key).
QString oneLine(QByteArray bytes) {
  return QString::fromUtf8(bytes).remove(u'\r').remove(u'\n').remove(QChar(0)).trimmed();
}

QString withoutLeading(QString text, QStringView characters) {
  text = text.trimmed();
  while (!text.isEmpty() && characters.contains(text.front()))
    text = text.mid(1).trimmed();
  return text;
}

Input split(const QByteArray &data) {
  const QList<QByteArray> parts = data.split('\0');
  Input input;
  input.file = parts.value(0);
  const QString section = oneLine(parts.value(1)).remove(u']').trimmed();
  if (!section.isEmpty())
    input.section = section;
  const QString key = withoutLeading(oneLine(parts.value(2)).remove(u'='), u";#[");
  if (!key.isEmpty())
    input.key = key;
  input.value = withoutLeading(oneLine(parts.value(3)), u"\"'");
  return input;
}

// Section and key names as the file shows them, to compare their values before and after.
QList<Name> namesIn(const QByteArray &bytes) {
  QList<Name> names;
  QString section;
  for (const QByteArray &raw : bytes.split('\n')) {
    const QString line = IniLine::read(raw, {}).text.trimmed();
    if (line.startsWith(u'[')) {
      section = line.mid(1, line.indexOf(u']') - 1).trimmed();
    } else if (line.contains(u'=') && names.size() < 64) {
      names.append({section, line.left(line.indexOf(u'=')).trimmed()});
    }
  }
  return names;
}

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines with their endings.
QList<QByteArray> linesOf(const QByteArray &bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', start);
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    lines.append(bytes.sliced(start, next - start));
    start = next;
  }
  return lines;
}

// The new file is the old one with one line replaced, or with a few lines (a key, or a new
// section with its key) added in one place. A last line without a line ending gains one when a
// line is added after it.
bool onlyOnePlaceChanged(const QByteArray &before, const QByteArray &after) {
  const QList<QByteArray> old = linesOf(before);
  const QList<QByteArray> now = linesOf(after);
  const auto same = [&](qsizetype o, qsizetype n) {
    const bool unendedLast = o == old.size() - 1 && !old[o].endsWith('\n');
    return old[o] == now[n] ||
           (unendedLast && (now[n] == old[o] + '\n' || now[n] == old[o] + "\r\n"));
  };
  qsizetype prefix = 0;
  while (prefix < old.size() && prefix < now.size() && same(prefix, prefix))
    ++prefix;
  qsizetype suffix = 0;
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         same(old.size() - 1 - suffix, now.size() - 1 - suffix))
    ++suffix;
  return old.size() - prefix - suffix <= 1 && now.size() - prefix - suffix <= 3;
}

bool sameName(const Name &a, const Name &b) {
  return a.first.compare(b.first, Qt::CaseInsensitive) == 0 &&
         a.second.compare(b.second, Qt::CaseInsensitive) == 0;
}

} // namespace
} // namespace pontelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  using namespace pontelo::fuzz;
  const Input input = split(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  const QString path = scratchFile(QStringLiteral("app.ini"), input.file);

  const QList<Name> names = namesIn(input.file);
  const IniFile before(path);
  QList<std::optional<QString>> values;
  for (const Name &name : names)
    values.append(before.read(name.first, name.second));

  IniFile(path).writeString(input.section, input.key, input.value);
  const QByteArray written = contents(path);
  const IniFile after(path);

  require(after.read(input.section, input.key) == input.value, "the key reads as written",
          after.read(input.section, input.key).value_or(QStringLiteral("(nada)")));
  for (qsizetype i = 0; i < names.size(); ++i)
    if (!sameName(names[i], {input.section, input.key}))
      require(after.read(names[i].first, names[i].second) == values[i],
              "every other key keeps its value", names[i].first + u'/' + names[i].second);
  require(onlyOnePlaceChanged(input.file, written), "every other line is kept byte for byte",
          QString::fromLatin1(written.toPercentEncoding()));

  // Writing the same value again changes nothing at
  // all.
  IniFile(path).writeString(input.section, input.key, input.value);
  require(contents(path) == written, "a second write of the same value changes no "
                                     "byte");
  return 0;
}

#include "platform/linux/os_release.h"

#include <QStringList>

namespace pontelo {
namespace {

// Shell-like value: double quotes allow backslash escapes, single quotes take the text as it is.
QString unquote(const QString &value) {
  if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
    return value.mid(1, value.size() - 2);
  if (value.size() < 2 || value.front() != u'"' || value.back() != u'"')
    return value;
  QString out;
  const QString inner = value.mid(1, value.size() - 2);
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] == u'\\' && i + 1 < inner.size())
      ++i;
    out += inner[i];
  }
  return out;
}

} // namespace

QString osReleasePrettyName(const QString &text) {
  const QString key = QStringLiteral("PRETTY_NAME=");
  for (const QString &line : text.split(u'\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(key))
      return unquote(trimmed.mid(key.size()));
  }
  return {};
}

} // namespace pontelo

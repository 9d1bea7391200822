#pragma once

#include <QFile>

namespace pontelo::test {

// Gone, or a zombie waiting to be reaped: either way it holds no files and no port.
inline bool processGone(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace pontelo::test

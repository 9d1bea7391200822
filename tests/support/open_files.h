#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

namespace pontelo::test {

// Whether the process holds a file of that name's ending open.
inline bool holdsOpen(qint64 pid, const QString &ending) {
  QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid),
                  QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext())
    if (QFileInfo(it.next()).symLinkTarget().endsWith(ending))
      return true;
  return false;
}

} // namespace pontelo::test

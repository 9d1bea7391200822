#include "common/state_folder.h"

#include <QDir>

namespace pontelo {

QString stateFolder() {
#ifdef Q_OS_WIN
  return QDir(qEnvironmentVariable("LOCALAPPDATA")).filePath(QStringLiteral("Pontelo"));
#else
  const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
  const QString base =
      QDir::isAbsolutePath(xdg) ? xdg : QDir::home().filePath(QStringLiteral(".local/state"));
  return QDir(base).filePath(QStringLiteral("pontelo"));
#endif
}

} // namespace pontelo

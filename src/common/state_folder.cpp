/*
 * Builds the paths of the state folder and its files from the environment; it creates nothing on
 * disk.
 */
#include "common/state_folder.h"

#include <QDir>

namespace pontelo {

QString stateFolder() {
#ifdef Q_OS_WIN
  return QDir(qEnvironmentVariable("LOCALAPPDATA")).filePath(QStringLiteral("Pontelo"));
#else
  // An unset variable reads as empty, which is not absolute, so it falls back to the home folder.
  const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
  const QString base =
      QDir::isAbsolutePath(xdg) ? xdg : QDir::home().filePath(QStringLiteral(".local/state"));
  return QDir(base).filePath(QStringLiteral("pontelo"));
#endif
}

QString logFileIn(const QString &folder) {
  return QDir(folder).filePath(QStringLiteral("pontelo.log"));
}

QString statusFileIn(const QString &folder) {
  return QDir(folder).filePath(QStringLiteral("status.json"));
}

} // namespace pontelo

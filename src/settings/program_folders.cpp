#include "settings/program_folders.h"

#include "common/error.h"
#include "settings/defaults.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace pontelo {
namespace {

bool holdsFile(const QString &folder, const QString &name) {
  return QFileInfo(QDir(folder).filePath(name)).isFile();
}

// An absolute path as the system reads it: Qt would also take ":name", its resource paths, for
// one, and the settings would then be made inside whatever the working folder is.
bool isAbsolute(const QString &path) {
  return std::filesystem::path(path.toStdU16String()).is_absolute();
}

QString configFolder(const FolderPlaces &places) {
  const QString base = isAbsolute(places.configHome)
                           ? places.configHome
                           : QDir(places.home).filePath(QStringLiteral(".config"));
  return QDir(base).filePath(QStringLiteral("pontelo"));
}

QString settingsFolder(const FolderPlaces &places) {
  if (holdsFile(places.executableFolder, QStringLiteral("Banco.ini")))
    return places.executableFolder;
  const QString folder = configFolder(places);
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta de configurações %1.").arg(folder));
  return folder;
}

// A copy unpacked into a folder of its own keeps everything there, so a missing defaults file is
// named there. An installed program finds its data folder at a fixed path from its executable's
// folder (../share/pontelo), wherever the tree was unpacked.
QString defaultsFolder(const FolderPlaces &places) {
  if (holdsFile(places.executableFolder, QStringLiteral("Banco.ini")) ||
      holdsFile(places.executableFolder, Defaults::fileName()))
    return places.executableFolder;
  return QDir::cleanPath(
      QDir(places.executableFolder).filePath(QStringLiteral(PONTELO_DATA_FROM_EXECUTABLE)));
}

} // namespace

FolderPlaces FolderPlaces::ofProgram(const QString &executablePath) {
  return FolderPlaces{.executableFolder = QFileInfo(executablePath).absolutePath(),
                      .configHome = qEnvironmentVariable("XDG_CONFIG_HOME"),
                      .home = QDir::homePath()};
}

ProgramFolders programFolders(const FolderPlaces &places) {
  const QString settings = settingsFolder(places);
  QStringList searched{places.executableFolder};
  if (settings != places.executableFolder)
    searched << settings;
  return ProgramFolders{
      .settings = settings, .defaults = defaultsFolder(places), .searched = searched};
}

} // namespace pontelo

// Where the program looks for its files, from any executable folder, $XDG_CONFIG_HOME and home,
// with any of Banco.ini, the defaults file and the configuration folder present, missing, folders
// or blocked: the settings are beside the executable exactly when Banco.ini is, else in the
// configuration folder of an absolute $XDG_CONFIG_HOME or of home, which exists afterwards or is
// named by the error; nothing is made anywhere else.
//
// The input: one byte of what is on disk, then the executable's folder, $XDG_CONFIG_HOME and home
// as lines. The executable's folder and home always lie in a scratch folder of the run's own; so
// does $XDG_CONFIG_HOME when it starts with '/', else it is taken as written.
#include "settings/program_folders.h"
#include "common/error.h"
#include "property.h"
#include "settings/defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

namespace {

using pontelo::fuzz::require;

enum Layout : std::uint8_t {
  BancoIniFile = 1 << 0,
  BancoIniFolder = 1 << 1,
  DefaultsFile = 1 << 2,
  DefaultsFolder = 1 << 3,
  FileAtConfigHome = 1 << 4,
  FileAtSettingsFolder = 1 << 5,
  SettingsFolderMade = 1 << 6,
};

// A path inside the run's folder: ".." would leave it, and environment texts hold no NUL.
QString inside(const QString &root, const QString &text) {
  QStringList parts = text.split(u'/');
  parts.removeAll(QStringLiteral(".."));
  return root + u'/' + parts.join(u'/');
}

void makeFile(const QString &path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile(path).open(QIODevice::WriteOnly);
}

void lay(const QString &executable, const QString &configBase, std::uint8_t layout) {
  const QDir folder(executable);
  if (layout & BancoIniFile)
    makeFile(folder.filePath(QStringLiteral("Banco.ini")));
  else if (layout & BancoIniFolder)
    folder.mkpath(QStringLiteral("Banco.ini"));
  if (layout & DefaultsFile)
    makeFile(folder.filePath(pontelo::Defaults::fileName()));
  else if (layout & DefaultsFolder)
    folder.mkpath(pontelo::Defaults::fileName());
  const QString settings = QDir(configBase).filePath(QStringLiteral("pontelo"));
  if (layout & FileAtConfigHome)
    makeFile(configBase);
  else if (layout & FileAtSettingsFolder)
    makeFile(settings);
  else if (layout & SettingsFolderMade)
    QDir().mkpath(settings);
}

bool isFile(const QString &folder, const QString &name) {
  return QFileInfo(QDir(folder).filePath(name)).isFile();
}

// The process works inside a folder of its own, so that a folder made from a relative path is
// seen (and made nowhere that matters).
const QDir &workingFolder() {
  static const QTemporaryDir folder(pontelo::fuzz::scratchTemplate());
  static const QDir working = [] {
    require(folder.isValid() && QDir::setCurrent(folder.path()), "a working folder of our own");
    return QDir(folder.path());
  }();
  return working;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  if (size == 0)
    return 0;
  const QDir &working = workingFolder();
  const QTemporaryDir run(pontelo::fuzz::scratchTemplate());
  require(run.isValid(), "a scratch folder for the run");

  const std::uint8_t layout = data[0];
  QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  text.remove(QChar(0));
  const QStringList lines = text.split(u'\n');
  const auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
  const FolderPlaces places{
      .executableFolder = QDir::cleanPath(inside(run.path() + QStringLiteral("/bin"), line(0))),
      .configHome = line(1).startsWith(u'/') ? inside(run.path(), line(1)) : line(1),
      .home = QDir::cleanPath(inside(run.path() + QStringLiteral("/home"), line(2)))};
  if (!QDir().mkpath(places.executableFolder))
    return 0; // no such executable folder can exist, so no program runs from it
  // Only a path from the root is a configuration home; anything else means home's.
  const QString configBase = places.configHome.startsWith(u'/')
                                 ? places.configHome
                                 : places.home + QStringLiteral("/.config");
  const QString expected = QDir::cleanPath(configBase + QStringLiteral("/pontelo"));
  lay(places.executableFolder, configBase, layout);

  const bool beside = isFile(places.executableFolder, QStringLiteral("Banco.ini"));
  const bool defaultsBeside = beside || isFile(places.executableFolder, Defaults::fileName());
  const bool settingsFolderWas = QFileInfo(expected).isDir();
  try {
    const ProgramFolders folders = programFolders(places);
    const QString settings = QDir::cleanPath(folders.settings);
    require(settings == (beside ? places.executableFolder : expected),
            "settings beside the executable exactly when Banco.ini is, else the configuration "
            "folder",
            settings);
    require(QFileInfo(settings).isDir(), "the settings folder exists", settings);
    require(!beside || QFileInfo(expected).isDir() == settingsFolderWas,
            "no configuration folder is made for settings beside the executable");
    const QStringList searched = folders.settings == places.executableFolder
                                     ? QStringList{places.executableFolder}
                                     : QStringList{places.executableFolder, folders.settings};
    require(folders.searched == searched, "Banco.ini is looked for beside the executable first",
            folders.searched.join(u'|'));
    const QString installedDefaults =
        QDir::cleanPath(places.executableFolder + QStringLiteral("/" PONTELO_DATA_FROM_EXECUTABLE));
    require(QDir::cleanPath(folders.defaults) ==
                (defaultsBeside ? places.executableFolder : installedDefaults),
            "the defaults beside the executable exactly when they or Banco.ini are there, else "
            "the installed ones",
            folders.defaults);
  } catch (const Error &e) {
    require(!beside, "settings beside the executable need no folder made", e.message());
    require(!QFileInfo(expected).isDir(), "an error only when the folder could not be made",
            expected);
    const QString text = QStringLiteral("Não foi possível criar a pasta de configurações ");
    require(e.message().startsWith(text) && e.message().endsWith(u'.') &&
                QDir::cleanPath(e.message().mid(text.size()).chopped(1)) == expected,
            "the error names the folder", e.message());
  }
  require(working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
          "nothing is made outside the given places",
          working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u'|'));
  return 0;
}

#include "common/error.h"
#include "settings/program_folders.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// A scratch tree: "bin" holds the executable's folder, "home" a home folder, "xdg" a
// configuration home; each case puts its files in and names its places relative to the root.
class Tree {
public:
  QString path(const QString &relative) const {
    return relative.isEmpty() ? QString() : QDir::cleanPath(dir_.filePath(relative));
  }
  void touch(const QString &relative) {
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

private:
  QTemporaryDir dir_;
};

TEST(ProgramFolders, SettingsBesideTheExecutableWhenBancoIniIsThereElseTheConfigurationFolder) {
  struct Case {
    const char *name;
    QStringList files;
    QString configHome; // relative to the tree, or as given when it starts with '!'
    QString settings;
    QString defaults;
  };
  const Case cases[] = {
      {"unpacked into a folder: everything beside the executable",
       {"bin/Banco.ini", "bin/pontelo-defaults.ini"},
       "xdg",
       "bin",
       "bin"},
      {"installed, XDG_CONFIG_HOME set: its pontelo folder, the installed defaults",
       {"share/pontelo/pontelo-defaults.ini"},
       "xdg",
       "xdg/pontelo",
       "share/pontelo"},
      {"installed, XDG_CONFIG_HOME unset: ~/.config/pontelo",
       {},
       "",
       "home/.config/pontelo",
       "share/pontelo"},
      {"a relative XDG_CONFIG_HOME does not count",
       {},
       "!relative/config",
       "home/.config/pontelo",
       "share/pontelo"},
      {"nor does one that only looks like a resource path",
       {},
       "!:relative",
       "home/.config/pontelo",
       "share/pontelo"},
      {"settings already in the configuration folder stay there",
       {"xdg/pontelo/Banco.ini", "xdg/pontelo/app.ini"},
       "xdg",
       "xdg/pontelo",
       "share/pontelo"},
      {"the defaults file beside the executable wins over the installed one",
       {"bin/pontelo-defaults.ini", "share/pontelo/pontelo-defaults.ini"},
       "xdg",
       "xdg/pontelo",
       "bin"},
      // so that the error of a missing defaults file names the file beside the executable
      {"Banco.ini alone beside the executable: everything expected there",
       {"bin/Banco.ini", "share/pontelo/pontelo-defaults.ini"},
       "xdg",
       "bin",
       "bin"},
      {"a folder named Banco.ini is no settings file",
       {"bin/Banco.ini/x"},
       "xdg",
       "xdg/pontelo",
       "share/pontelo"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    QDir().mkpath(tree.path("bin"));
    for (const QString &file : c.files)
      tree.touch(file);
    const QString configHome =
        c.configHome.startsWith(u'!') ? c.configHome.mid(1) : tree.path(c.configHome);
    const ProgramFolders folders = programFolders(FolderPlaces{
        .executableFolder = tree.path("bin"), .configHome = configHome, .home = tree.path("home")});
    EXPECT_EQ(folders.settings, tree.path(c.settings));
    EXPECT_EQ(folders.defaults, tree.path(c.defaults));
    EXPECT_TRUE(QFileInfo(folders.settings).isDir()) << "made when missing";
    // A Banco.ini that is missing is named with every folder it was looked for in.
    const QStringList searched = folders.settings == tree.path("bin")
                                     ? QStringList{tree.path("bin")}
                                     : QStringList{tree.path("bin"), folders.settings};
    EXPECT_EQ(folders.searched, searched);
  }
}

TEST(ProgramFolders, ConfigurationFolderThatCannotBeMadeIsAnErrorNamingIt) {
  Tree tree;
  tree.touch("xdg"); // a file where the configuration home should be
  QDir().mkpath(tree.path("bin"));
  try {
    programFolders(FolderPlaces{.executableFolder = tree.path("bin"),
                                .configHome = tree.path("xdg"),
                                .home = tree.path("home")});
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(e.message(), QStringLiteral("Não foi possível criar a pasta de configurações %1.")
                               .arg(tree.path("xdg/pontelo")));
  }
}

} // namespace
} // namespace pontelo

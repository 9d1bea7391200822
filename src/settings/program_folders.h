#pragma once

#include <QString>
#include <QStringList>

namespace pontelo {

// Where the program finds its files.
struct ProgramFolders {
  QString settings; // Banco.ini and app.ini
  QString defaults; // pontelo-defaults.ini
  // Where Banco.ini was looked for, in order; empty when only `settings` was.
  QStringList searched = {};
};

// What the choice of folders depends on.
struct FolderPlaces {
  QString executableFolder;
  QString configHome; // $XDG_CONFIG_HOME as set; only an absolute path counts
  QString home;

  // The places of the program at that path (the one a person or the system started), in this
  // process's environment.
  static FolderPlaces ofProgram(const QString &executablePath);
};

// The settings live beside the executable when Banco.ini is there (a copy unpacked into a folder
// of its own), else in $XDG_CONFIG_HOME/pontelo or ~/.config/pontelo (an installed program), which
// is created when missing. The defaults file is read beside the executable when it or Banco.ini is
// there, else from the installed data folder. Raises Error naming the settings folder when it
// can't be created.
ProgramFolders programFolders(const FolderPlaces &places);

} // namespace pontelo

#pragma once

#include <QString>

namespace pontelo {

// The built-in defaults, kept out of the source in pontelo-defaults.ini: beside the executable, or
// in the installed data folder (settings/program_folders.h).
struct Defaults {
  QString firebirdPassword;
  QString unlockCode;
  QString panelPassword;
  QString cipherKey;
  QString dashboardAddress;
  QString registrationAddress;

  static QString fileName() { return QStringLiteral("pontelo-defaults.ini"); }
  // Raises Error naming the file, and the key when one is missing or empty.
  static Defaults load(const QString &folder);
};

} // namespace pontelo

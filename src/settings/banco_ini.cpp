#include "settings/banco_ini.h"

#include "settings/ini_file.h"

#include <QDir>

namespace pontelo {

LocalDatabaseParams readBancoIni(const QString &folder, const Defaults &defaults) {
  const IniFile ini(QDir(folder).filePath(QStringLiteral("Banco.ini")));
  const QString bd = QStringLiteral("BD");
  return LocalDatabaseParams{
      .userName = ini.readString(bd, QStringLiteral("USER"), QStringLiteral("SYSDBA")),
      .password = ini.readString(bd, QStringLiteral("PASS"), defaults.firebirdPassword),
      .port = ini.readString(bd, QStringLiteral("PORT"), QStringLiteral("3050")),
      .server = ini.readString(bd, QStringLiteral("IP"), {}),
      .database = ini.readString(bd, QStringLiteral("Path"), {}),
  };
}

} // namespace pontelo

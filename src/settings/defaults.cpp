#include "settings/defaults.h"

#include "common/error.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace pontelo {

// Without its defaults the program would unlock its settings with an empty code and send empty
// passwords, so a missing file or key stops it instead.
Defaults Defaults::load(const QString &folder) {
  const QString path = QDir(folder).filePath(fileName());
  if (!QFileInfo(path).isFile())
    throw Error(QStringLiteral("Arquivo de padrões %1 não encontrado.").arg(path));
  const IniFile ini(path);
  const QString section = QStringLiteral("defaults");
  const auto get = [&](const char *key) {
    const QString value = ini.readString(section, QLatin1String(key), {});
    if (value.isEmpty())
      throw Error(QStringLiteral("Arquivo de padrões %1: falta a chave %2 na seção [%3].")
                      .arg(path, QLatin1String(key), section));
    return value;
  };
  return Defaults{
      .firebirdPassword = get("FirebirdPassword"),
      .unlockCode = get("UnlockCode"),
      .panelPassword = get("PanelPassword"),
      .cipherKey = get("CipherKey"),
      .dashboardAddress = get("DashboardAddress"),
      .registrationAddress = get("RegistrationAddress"),
  };
}

} // namespace pontelo

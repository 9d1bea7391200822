#include "settings/defaults.h"

#include "settings/ini_file.h"

#include <QDir>

namespace pontelo {

Defaults Defaults::load(const QString &folder) {
  const IniFile ini(QDir(folder).filePath(fileName()));
  const QString section = QStringLiteral("defaults");
  const auto get = [&](const char *key) { return ini.readString(section, QLatin1String(key), {}); };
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

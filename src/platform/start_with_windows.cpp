#include "platform/start_with_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pontelo {
namespace {

const QString kName = QStringLiteral("Pontelo");

bool isWindows10(const QString &productName) {
  return productName.left(10) == QStringLiteral("Windows 10") && productName.size() >= 10;
}

} // namespace

QString startupShortcutPath(const QString &userName) {
  return QStringLiteral("C:\\Users\\") + userName +
         QStringLiteral("\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\") +
         kName + QStringLiteral(".lnk");
}

void InciarComWindows(Platform &platform, bool iniciar, const QString &executablePath) {
  const QString exe = QDir::toNativeSeparators(QFileInfo(executablePath).absoluteFilePath());
  if (!isWindows10(platform.productName())) {
    if (iniciar)
      platform.writeRunValue(kName, exe);
    else
      platform.deleteRunValue(kName);
    return;
  }
  const QString link = startupShortcutPath(platform.userName());
  if (!iniciar) {
    if (QFileInfo::exists(link))
      QFile::remove(link);
    return;
  }
  if (!QFileInfo::exists(link)) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath());
    platform.createShortcut(link, exe, folder + QDir::separator());
  }
}

} // namespace pontelo

/*
 * Each call asks the platform for the product name and, from that answer alone, takes one of two
 * branches. One creates or deletes a shortcut file at the path startupShortcutPath builds; the
 * other hands the executable's path to the platform under a fixed value name.
 */
#include "platform/start_with_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pontelo {
namespace {

const QString kName = QStringLiteral("Pontelo");

// Only the first ten characters count, exactly as written; a shorter name never matches.
bool isWindows10(const QString &productName) {
  // "Windows 10 Pro" is cut to "Windows 10" and matches; "Windows 11 Pro" is cut to "Windows 11"
  // and goes to the Run value.
  return productName.left(10) == QStringLiteral("Windows 10");
}

void applyShortcut(Platform &platform, bool iniciar, const QFileInfo &exe) {
  const QString link = startupShortcutPath(platform.userName());
  if (!iniciar) {
    if (QFileInfo::exists(link))
      QFile::remove(link);
    return;
  }
  if (QFileInfo::exists(link))
    return; // whatever it points at, an existing shortcut stays as it is
  QString folder = QDir::toNativeSeparators(exe.absolutePath());
  if (!folder.endsWith(QDir::separator()))
    folder += QDir::separator();
  platform.createShortcut(link, QDir::toNativeSeparators(exe.absoluteFilePath()), folder);
}

} // namespace

QString startupShortcutPath(const QString &userName) {
  return QStringLiteral("C:\\Users\\") + userName +
         QStringLiteral("\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\") +
         kName + QStringLiteral(".lnk");
}

void InciarComWindows(Platform &platform, bool iniciar, const QString &executablePath) {
  const QFileInfo exe(executablePath);
  if (isWindows10(platform.productName())) {
    applyShortcut(platform, iniciar, exe);
    return;
  }
  if (iniciar)
    platform.writeRunValue(kName, QDir::toNativeSeparators(exe.absoluteFilePath()));
  else
    platform.deleteRunValue(kName);
}

} // namespace pontelo

/*
 * Tests a file's permission bits for users outside its owner and group and words the reason in
 * Portuguese.
 */
#include "common/private_file.h"

#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace pontelo {

std::optional<QString> exposedSecret(const QString &path) {
#ifndef _WIN32
  struct stat status {};
  // stat, not lstat: what counts is the file a link leads to.
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 ||
      (status.st_mode & (S_IROTH | S_IWOTH)) == 0)
    return std::nullopt;
  const QString target = QFileInfo(path).canonicalFilePath();
  // Empty when path already is the resolved file; otherwise the reason also names the target.
  const QString linked = target.isEmpty() || target == QFileInfo(path).absoluteFilePath()
                             ? QString()
                             : QStringLiteral(", ligado a %1").arg(target);
  // Mode 644 is padded to "0644". The places are filled in one pass, so a "%1" inside a file name
  // stays as it is.
  return QStringLiteral("guarda um segredo e qualquer usuário pode lê-lo (modo %1%2); corrija "
                        "com: chmod o-rwx %3")
      .arg(QString::number(status.st_mode & 07777, 8).rightJustified(4, u'0'), linked,
           target.isEmpty() ? path : target);
#else
  (void)path;
  return std::nullopt;
#endif
}

} // namespace pontelo

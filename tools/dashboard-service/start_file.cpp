/*
 * Builds the start-up file message, filling the placeholders in one pass so a path containing "%2"
 * stays intact.
 */
#include "start_file.h"

namespace pontelo::service {

QString startFileProblem(const QString &path, const QString &reason, const char *option) {
  return QStringLiteral("Não foi possível usar %1 (opção --%2): %3.")
      .arg(path, QString::fromLatin1(option), reason);
}

} // namespace pontelo::service

/*
 * Fills the message with a single arg() call, so a path that itself contains "%2" is not filled in
 * again; the option comes without its dashes.
 */
#include "start_file.h"

namespace pontelo::service {

QString startFileProblem(const QString &path, const QString &reason, const char *option) {
  return QStringLiteral("Não foi possível usar %1: %2. Confira o arquivo e as permissões do "
                        "usuário do serviço, ou indique outro com --%3.")
      .arg(path, reason, QString::fromLatin1(option));
}

} // namespace pontelo::service

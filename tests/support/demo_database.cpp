/*
 * Builds the database by running the local-db script twice, first to create the file and then, if
 * that succeeded, to fill it.
 */
#include "support/demo_database.h"

#include <QProcess>
#include <QStringList>

namespace pontelo::test {
namespace {

QString runLocalDbScript(const QStringList &arguments) {
  QProcess script;
  script.start(QStringLiteral(PONTELO_SOURCE_DIR "/scripts/local-db.sh"), arguments);
  // Allows five minutes per run. The fixed prefix keeps the text from being empty when the script
  // failed without printing anything, as empty means success.
  if (!script.waitForFinished(300000) || script.exitCode() != 0)
    return QStringLiteral("local-db.sh %1: %2")
        .arg(arguments.join(u' '), QString::fromLocal8Bit(script.readAllStandardError()));
  return {};
}

} // namespace

QString makeDemoDatabase(const QString &file) {
  QString failure = runLocalDbScript({QStringLiteral("create"), file});
  if (failure.isEmpty())
    failure = runLocalDbScript({QStringLiteral("--build"), QStringLiteral(PONTELO_BUILD_DIR),
                                QStringLiteral("fill"), file, QStringLiteral("small")});
  return failure;
}

} // namespace pontelo::test

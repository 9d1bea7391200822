/*
 * Runs the server scripts through bash and kills servers by pid file, reporting trouble as test
 * failures.
 */
#include "support/server_script.h"

#include "support/process_gone.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo::test {

std::optional<QString> runServerScript(const QString &name, const QString &action,
                                       const QString &folder,
                                       const QProcessEnvironment &environment) {
  QProcess script;
  script.setProcessEnvironment(environment);
  script.start(QStringLiteral("bash"),
               {QStringLiteral(PONTELO_SOURCE_DIR "/scripts/") + name, action, folder});
  // Blocks the test for up to 180000 ms, three minutes.
  script.waitForFinished(180000);
  if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    ADD_FAILURE() << name.toStdString() << " " << action.toStdString() << ": "
                  << script.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return QString::fromUtf8(script.readAllStandardOutput());
}

void killServer(const QString &pidFile) {
  QFile file(pidFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pidFile.toStdString();
  const qint64 pid = file.readAll().trimmed().toLongLong();
  // toLongLong() gives 0 for text that is no number, and kill() with 0 would signal the test's own
  // process group.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
  // kill() returns before the process has ended, so its end is polled for every 20 ms, without a
  // time limit.
  while (!processGone(pid))
    QThread::msleep(20);
}

} // namespace pontelo::test

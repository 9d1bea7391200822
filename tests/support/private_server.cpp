#include "support/private_server.h"

#include "support/process_gone.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo::test {

PrivateServer::PrivateServer() {
  started_ = start();
}

PrivateServer::~PrivateServer() {
  runScript(QStringLiteral("stop"));
}

bool PrivateServer::runScript(const QString &action, QString *output) {
  QProcess script;
  script.start(
      QStringLiteral("bash"),
      {QStringLiteral(PONTELO_SOURCE_DIR "/scripts/mariadb-server.sh"), action, dir_.path()});
  script.waitForFinished(180000);
  if (output)
    *output = QString::fromUtf8(script.readAllStandardOutput());
  if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    ADD_FAILURE() << "mariadb-server.sh " << action.toStdString() << ": "
                  << script.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

bool PrivateServer::start() {
  QString exports;
  if (!runScript(QStringLiteral("start"), &exports))
    return false;
  server_ = AppServer::fromExports(exports);
  return true;
}

void PrivateServer::kill() {
  QFile pidFile(dir_.filePath(QStringLiteral("mariadb/mariadbd.pid")));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const qint64 pid = pidFile.readAll().trimmed().toLongLong();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
  while (!processGone(pid))
    QThread::msleep(20);
}

} // namespace pontelo::test

#include "private_firebird.h"

#include "settings/defaults.h"

#include "support/free_port.h"
#include "support/process_gone.h"
#include "support/sql_text.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo::test {

PrivateFirebird::PrivateFirebird() : port_(freeLoopbackPort()) {
  // The server may run under its own account: it must reach and write the folder.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
}

PrivateFirebird::~PrivateFirebird() {
  runScript(QStringLiteral("stop"));
}

bool PrivateFirebird::runScript(const QString &action) {
  QProcess script;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PONTELO_FIREBIRD_PORT"), QString::number(port_));
  script.setProcessEnvironment(environment);
  script.start(QStringLiteral("bash"),
               {QStringLiteral(PONTELO_SOURCE_DIR "/scripts/firebird-server.sh"), action,
                dir_.filePath(QStringLiteral("run"))});
  script.waitForFinished(120000);
  if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    ADD_FAILURE() << "firebird-server.sh " << action.toStdString() << ": "
                  << script.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

bool PrivateFirebird::start() {
  return runScript(QStringLiteral("start"));
}

bool PrivateFirebird::stop() {
  return runScript(QStringLiteral("stop"));
}

void PrivateFirebird::kill() {
  QFile pidFile(dir_.filePath(QStringLiteral("run/firebird.pid")));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const qint64 pid = pidFile.readAll().trimmed().toLongLong();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
  while (!processGone(pid))
    QThread::msleep(20);
}

QString PrivateFirebird::createDatabase(const QString &name) {
  const QString path = dir_.filePath(name);
  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql"));
  EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
  const QString password = Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR)).firebirdPassword;
  const QString create =
      QStringLiteral(
          "CREATE DATABASE %1 USER 'SYSDBA' PASSWORD %2 DEFAULT CHARACTER SET WIN1252;\n")
          .arg(sqlQuoted(QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path)),
               sqlQuoted(password));
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
  EXPECT_TRUE(isql.waitForStarted());
  isql.write(create.toUtf8() + schema.readAll());
  isql.closeWriteChannel();
  isql.waitForFinished(60000);
  const QByteArray errors = isql.readAllStandardError();
  EXPECT_TRUE(isql.exitCode() == 0 && errors.trimmed().isEmpty()) << errors.toStdString();
  return path;
}

} // namespace pontelo::test

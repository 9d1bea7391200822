/*
 * Runs a Firebird server for a test through a script, handing it the same port at each action and
 * a run folder below the temporary one. createDatabase() connects over that port, so start() must
 * have succeeded first.
 */
#include "private_firebird.h"

#include "settings/defaults.h"

#include "support/free_port.h"
#include "support/server_script.h"
#include "support/sql_text.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace pontelo::test {

PrivateFirebird::PrivateFirebird() : port_(freeLoopbackPort()) {
  // The server may run under its own account: it must reach and write the folder.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
}

PrivateFirebird::~PrivateFirebird() {
  // Runs before dir_ is removed, and also if the server was never started.
  runScript(QStringLiteral("stop"));
}

bool PrivateFirebird::runScript(const QString &action) {
  // The port is added to the inherited environment, which the script still needs for things like
  // PATH.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PONTELO_FIREBIRD_PORT"), QString::number(port_));
  return runServerScript(QStringLiteral("firebird-server.sh"), action,
                         dir_.filePath(QStringLiteral("run")), environment)
      .has_value();
}

bool PrivateFirebird::start() {
  return runScript(QStringLiteral("start"));
}

bool PrivateFirebird::stop() {
  return runScript(QStringLiteral("stop"));
}

void PrivateFirebird::kill() {
  killServer(dir_.filePath(QStringLiteral("run/firebird.pid")));
}

QString PrivateFirebird::createDatabase(const QString &name) {
  const QString path = dir_.filePath(name);
  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql"));
  // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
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
  // CREATE DATABASE goes first, so the schema runs in the new database.
  isql.write(create.toUtf8() + schema.readAll());
  // Ends the input; isql would otherwise wait for more.
  isql.closeWriteChannel();
  isql.waitForFinished(60000);
  const QByteArray errors = isql.readAllStandardError();
  EXPECT_TRUE(isql.exitCode() == 0 && errors.trimmed().isEmpty()) << errors.toStdString();
  return path;
}

} // namespace pontelo::test

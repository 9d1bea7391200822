/*
 * Creates a fresh database on a configured Firebird server and opens a connection to it for tests.
 * The constructor feeds a CREATE DATABASE statement and the schema to isql-fb, then connects under
 * a unique name. With no server configured it returns early and leaves the object unavailable. The
 * destructor takes the connection down again.
 */
#include "server_db.h"

#include "settings/defaults.h"
#include "support/local_db.h"
#include "support/service_environment.h"
#include "support/sql_text.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace pontelo::test {

ServerDb::ServerDb() : connectionName_(QUuid::createUuid().toString()) {
  const auto server = firebirdServer();
  if (!server)
    return;
  // Set before the database exists, so a later problem counts as a test failure and not as a
  // missing service.
  available_ = true;
  const QString &host = server->host;
  const QString &port = server->port;
  const QString password = Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR)).firebirdPassword;
  // The server may run under its own account: it must be able to write the folder.
  QFile::setPermissions(
      dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
  const QString path = dir_.filePath(QStringLiteral("server.fdb"));

  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql"));
  if (!schema.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "schema.sql not found";
    return;
  }
  // The target has the form host/port:path, for example db/3050:/data/server.fdb. The closing
  // semicolon and line break let the schema follow as the next statements in the same input.
  const QString create = QStringLiteral("CREATE DATABASE ") +
                         sqlQuoted(host + u'/' + port + u':' + path) +
                         QStringLiteral(" USER 'SYSDBA' PASSWORD ") + sqlQuoted(password) +
                         QStringLiteral(" DEFAULT CHARACTER SET WIN1252;\n");
  QProcess isql;
  // The character set given here must match the bytes written below, which are UTF-8.
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
  if (!isql.waitForStarted()) {
    ADD_FAILURE() << "isql-fb could not be started";
    return;
  }
  isql.write(create.toUtf8() + schema.readAll());
  // isql reads statements until its input ends, so without this it would keep waiting for more.
  isql.closeWriteChannel();
  isql.waitForFinished(60000);
  const QByteArray errors = isql.readAllStandardError();
  // isql can carry on after a failed statement and still exit with 0, so any error text counts as
  // failure too.
  if (isql.exitCode() != 0 || !errors.trimmed().isEmpty()) {
    ADD_FAILURE() << "creating the database through the server: " << errors.toStdString();
    return;
  }
  db_ = connectLocalDatabase(LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"),
                                                 .password = password,
                                                 .port = port,
                                                 .server = host,
                                                 .database = path},
                             connectionName_);
}

ServerDb::~ServerDb() {
  db_.close();
  // Qt wants no handle left on a connection when it is removed, so the member is replaced with an
  // empty one first.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

void ServerDb::exec(const QStringList &statements) {
  // The rows are committed so that a transaction begun later can see them.
  execAndCommit(db_, statements);
}

} // namespace pontelo::test

/*
 * Gives a test its own MariaDB database and the address of the server that holds it. The address
 * and account come from environment variables or from a script's export lines, and both routes
 * build the same AppServer. AppDb's constructor connects, creates a randomly named database,
 * selects it and loads the schema; exec and rows then use that one connection until the destructor
 * drops the database. Failures to connect or in exec and rows are recorded as non-fatal test
 * failures, so the calling test runs on.
 */
#include "support/app_db.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

AppServer fromValues(const QString &address, const QString &user, const QString &password) {
  AppServer server;
  const qsizetype colon = address.lastIndexOf(u':');
  server.host = address.left(colon);
  server.port = address.mid(colon + 1).toInt();
  server.user = user;
  server.password = password;
  return server;
}

QStringList schemaStatements() {
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/db/app/schema.sql"));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "db/app/schema.sql not found";
    return {};
  }
  QStringList lines;
  // Comment lines go before the split, so a semicolon inside one cannot cut a statement in two.
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
    if (!line.trimmed().startsWith(QLatin1String("--")))
      lines.append(line);
  QStringList statements;
  // Every semicolon ends a statement here, even one inside a literal or a trigger body, so the
  // schema must hold neither. The blank piece after the last one is dropped.
  for (const QString &s : lines.join(u'\n').split(u';'))
    if (!s.trimmed().isEmpty())
      statements.append(s.trimmed());
  return statements;
}

} // namespace

std::optional<AppServer> AppServer::fromEnvironment() {
  const QString address = qEnvironmentVariable("PONTELO_TEST_MARIADB");
  if (address.isEmpty())
    return std::nullopt;
  return fromValues(address, qEnvironmentVariable("PONTELO_TEST_MARIADB_USER"),
                    qEnvironmentVariable("PONTELO_TEST_MARIADB_PASSWORD"));
}

AppServer AppServer::fromExports(const QString &exports) {
  QHash<QString, QString> values;
  static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)=(.*)$"),
                                       QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(exports); it.hasNext();) {
    const auto m = it.next();
    QString value = m.captured(2);
    // A value the script quoted (one that may hold any letter) is read as the shell would.
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
      value = value.mid(1, value.size() - 2);
    // When a name is exported twice, the later line wins.
    values.insert(m.captured(1), value);
  }
  return fromValues(values.value(QStringLiteral("PONTELO_TEST_MARIADB")),
                    values.value(QStringLiteral("PONTELO_TEST_MARIADB_USER")),
                    values.value(QStringLiteral("PONTELO_TEST_MARIADB_PASSWORD")));
}

AppDb::AppDb(const AppServer &server)
    : server_(server),
      name_(QStringLiteral("pontelo_app_t") + QUuid::createUuid().toString(QUuid::Id128).left(16)),
      connectionName_(QUuid::createUuid().toString()) {
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
  db_.setHostName(server.host);
  db_.setPort(server.port);
  db_.setUserName(server.user);
  db_.setPassword(server.password);
  if (!db_.open()) {
    ADD_FAILURE() << "connecting to the test MariaDB: " << db_.lastError().text().toStdString();
    return;
  }
  exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name_));
  // The tables of the schema carry no database name, so the session must have this one selected
  // first.
  exec(QStringLiteral("USE %1").arg(name_));
  exec(schemaStatements());
}

void AppDb::reconnect() {
  db_.close();
  if (!db_.open()) {
    ADD_FAILURE() << "connecting to the test MariaDB: " << db_.lastError().text().toStdString();
    return;
  }
  // The selected database belongs to the session, so a new session has to select it again; its
  // contents are not rebuilt.
  exec(QStringLiteral("USE %1").arg(name_));
}

AppDb::~AppDb() {
  if (db_.isOpen()) {
    QSqlQuery q(db_);
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    db_.close();
  }
  // Qt wants no handle left on a connection when it is removed, so the member lets go first.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

void AppDb::configure(AppConnection &connection) const {
  connection.setServer(server_.host);
  connection.setPort(server_.port);
  connection.setDatabase(name_);
  connection.setUserName(server_.user);
  connection.setPassword(server_.password);
}

void AppDb::exec(const QStringList &statements) {
  for (const QString &sql : statements) {
    QSqlQuery q(db_);
    // A failed statement does not stop those after it.
    if (!q.exec(sql))
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
}

QStringList AppDb::rows(const QString &select) {
  QStringList result;
  QSqlQuery q(db_);
  if (!q.exec(select)) {
    ADD_FAILURE() << select.toStdString() << ": " << q.lastError().text().toStdString();
    return result;
  }
  while (q.next()) {
    QStringList values;
    // Null is tested apart from the value, so 7, null and an empty text give "7|NULL|".
    for (int i = 0; i < q.record().count(); ++i)
      values.append(q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
    result.append(values.join(u'|'));
  }
  return result;
}

} // namespace pontelo::test

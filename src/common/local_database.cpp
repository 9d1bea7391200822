#include "common/local_database.h"

#include "common/error.h"

#include <QSqlError>

namespace pontelo {

LocalDatabaseParams embeddedDatabase(const QString &file) {
  return LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"),
                             .password = QString(),
                             .port = QStringLiteral("3050"),
                             .server = QString(),
                             .database = file};
}

QSqlDatabase connectLocalDatabase(const LocalDatabaseParams &params,
                                  const QString &connectionName) {
  if (QSqlDatabase::contains(connectionName)) {
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  if (!db.isValid())
    throw Error(QStringLiteral("Driver do Firebird (QIBASE) não encontrado."));
  db.setUserName(params.userName);
  db.setPassword(params.password);
  if (!params.server.isEmpty()) {
    bool numeric = false;
    const int port = params.port.toInt(&numeric);
    if (numeric)
      db.setPort(port);
    // A port that is not a number reaches the server as written, which then refuses it.
    db.setHostName(numeric || params.port.isEmpty() ? params.server
                                                    : params.server + u'/' + params.port);
  }
  db.setDatabaseName(params.database);
  db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
  if (!db.open())
    throw Error(db.lastError().text());
  return db;
}

} // namespace pontelo

#pragma once

#include <QSqlDatabase>
#include <QString>

namespace pontelo {

// Connection parameters of the point-of-sale database. An empty server means the database file is
// opened in-process (embedded); otherwise the Firebird server at server/port is used.
struct LocalDatabaseParams {
  QString userName;
  QString password;
  QString port;
  QString server;
  QString database;
};

// A database file opened in-process as SYSDBA, as the tools and tests do.
LocalDatabaseParams embeddedDatabase(const QString &file);

// Adds (or replaces) the named Firebird connection and opens it. Texts travel as UTF-8 whatever the
// database's character set. Raises Error with the client library's message.
QSqlDatabase connectLocalDatabase(const LocalDatabaseParams &params, const QString &connectionName);

} // namespace pontelo

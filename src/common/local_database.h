#pragma once

#include "common/stop_request.h"

#include <QSqlDatabase>
#include <QString>
#include <chrono>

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

// The program's own connection to the point-of-sale database: a resource checked before each unit
// of work, opened again when it is closed or its link was lost, never trusted from start-up on.
class LocalConnection final {
public:
  // A server that does not answer a connection within this is given up on.
  static constexpr std::chrono::seconds kConnectLimit{15};

  LocalConnection(LocalDatabaseParams params, QString connectionName, const StopRequest &stop);
  ~LocalConnection();
  LocalConnection(const LocalConnection &) = delete;
  LocalConnection &operator=(const LocalConnection &) = delete;

  // Closes the connection and points it elsewhere; the next ensureOpen opens it there.
  void setParams(LocalDatabaseParams params);
  // Closes the connection: the settings name no database, and every ensureOpen raises Error with
  // `why` instead of the client's message about an empty file name.
  void setUnusable(QString why);

  // For a process that is done with the database: closes the connection and shuts the Firebird
  // client down, which unloads the embedded engine with its caches. No database opens in this
  // process afterwards: ensureOpen raises Error.
  void release();
  // Closes an open connection between units of work: an idle program holds no attachment, and the
  // client unloads the embedded engine once it has gone unused for a minute. The next ensureOpen
  // opens it again as a continuation of the same session, not as a reconnection.
  void closeUntilNeeded();

  const LocalDatabaseParams &params() const { return params_; }
  // The same connection for the whole run; queries made on it follow it through reconnections.
  QSqlDatabase database() const { return db_; }
  bool isOpen() const { return db_.isOpen(); }
  // Opens the connection unless it is open and its link still answers; true when it was opened
  // again after it failed, was lost or was pointed elsewhere, false when it was open or only closed
  // until needed. Raises Error with the client library's message.
  bool ensureOpen();

private:
  bool linkAlive();

  LocalDatabaseParams params_;
  QString unusable_;
  bool closedUntilNeeded_ = false;
  QString connectionName_;
  const StopRequest &stop_;
  QSqlDatabase db_;
};

} // namespace pontelo

#include "common/local_database.h"

#include "common/error.h"
#include "common/firebird_probe.h"
#include "common/query.h"

#include <QLibrary>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

namespace pontelo {
namespace {

// Every handle of the connection shares these settings.
void applyParams(QSqlDatabase &db, const LocalDatabaseParams &params) {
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
}

QSqlDatabase addLocalDatabase(const LocalDatabaseParams &params, const QString &connectionName) {
  if (QSqlDatabase::contains(connectionName)) {
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  if (!db.isValid())
    throw Error(QStringLiteral("Driver do Firebird (QIBASE) não encontrado."));
  applyParams(db, params);
  return db;
}

void open(QSqlDatabase &db) {
  forgetColumnNames(db); // nothing learnt from an earlier connection outlives it
  if (!db.open())
    throw Error(db.lastError().text());
}

} // namespace

LocalDatabaseParams embeddedDatabase(const QString &file) {
  return LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"),
                             .password = QString(),
                             .port = QStringLiteral("3050"),
                             .server = QString(),
                             .database = file};
}

QSqlDatabase connectLocalDatabase(const LocalDatabaseParams &params,
                                  const QString &connectionName) {
  QSqlDatabase db = addLocalDatabase(params, connectionName);
  open(db);
  return db;
}

LocalConnection::LocalConnection(LocalDatabaseParams params, QString connectionName,
                                 const StopRequest &stop)
    : params_(std::move(params)), connectionName_(std::move(connectionName)), stop_(stop),
      db_(addLocalDatabase(params_, connectionName_)) {}

LocalConnection::~LocalConnection() {
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

void LocalConnection::setParams(LocalDatabaseParams params) {
  params_ = std::move(params);
  unusable_.clear();
  closedUntilNeeded_ = false;
  db_.close();
  applyParams(db_, params_);
}

void LocalConnection::setUnusable(QString why) {
  unusable_ = std::move(why);
  db_.close();
}

void LocalConnection::release() {
  setUnusable(QStringLiteral("O banco local já foi fechado neste processo."));
  // The driver loaded the client; this finds it. Its reason -3 is "the application stopped".
  using Shutdown = int (*)(unsigned int timeout, int reason);
  QLibrary client(QStringLiteral("fbclient"), 2);
  if (const auto shutdown = reinterpret_cast<Shutdown>(client.resolve("fb_shutdown")))
    shutdown(0, -3);
}

void LocalConnection::closeUntilNeeded() {
  if (!db_.isOpen())
    return; // a connection that failed stays one to report as opened again
  dropConnection(db_);
  closedUntilNeeded_ = true;
}

// The client only learns that a server went away when a statement fails: one that costs
// nothing tells before the cycle's own statements do.
bool LocalConnection::linkAlive() {
  QSqlQuery probe(db_);
  if (probe.exec(QStringLiteral("select 1 from rdb$database")))
    return true;
  if (!linkLost(probe.lastError()))
    return true; // not the link: the cycle's own statements report it
  probe = QSqlQuery();
  dropConnection(db_);
  return false;
}

bool LocalConnection::ensureOpen() {
  if (!unusable_.isEmpty())
    throw Error(unusable_);
  if (db_.isOpen() && linkAlive())
    return false;
  // Cleared first: a continuation that fails makes the next success a reopening.
  const bool continued = std::exchange(closedUntilNeeded_, false);
  if (!params_.server.isEmpty()) {
    bool numeric = false;
    const int port = params_.port.toInt(&numeric);
    waitForFirebirdAnswer(params_.server, numeric ? port : 3050, kConnectLimit, stop_);
  }
  open(db_);
  return !continued;
}

} // namespace pontelo

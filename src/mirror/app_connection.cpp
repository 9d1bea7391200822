/*
 * Keeps one named Qt connection to a MySQL server and remembers in inTransaction_ whether begin()
 * opened a transaction. connect() has to succeed before the transaction calls. When one of those
 * fails because the link is gone, noteFailure closes it, so the next connect() opens it afresh.
 */
#include "mirror/app_connection.h"

#include "common/error.h"

#include <QSqlQuery>

namespace pontelo {

AppConnection::AppConnection(QString connectionName) : connectionName_(std::move(connectionName)) {}

AppConnection::~AppConnection() {
  if (!QSqlDatabase::contains(connectionName_))
    return;
  // The temporary handle is gone before removeDatabase runs, as Qt requires; false keeps it from
  // opening the link.
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
}

bool AppConnection::connected() const {
  return QSqlDatabase::contains(connectionName_) &&
         QSqlDatabase::database(connectionName_, false).isOpen();
}

void AppConnection::connect() {
  if (connected())
    return;
  // A new link carries no transaction from the lost one.
  inTransaction_ = false;
  QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                        ? QSqlDatabase::database(connectionName_, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
  if (!db.isValid())
    throw Error(QStringLiteral("Driver do MySQL (QMYSQL) não encontrado."));
  db.setHostName(server_);
  db.setDatabaseName(database_.value_or(QString()));
  db.setUserName(userName_.value_or(QString()));
  db.setPassword(password_.value_or(QString()));
  db.setPort(port_ > 0 ? port_ : -1);
  if (!db.open())
    throw Error(db.lastError().text());
  // The driver picks utf8mb4 itself on current servers; saying so keeps "Nº " and the like
  // intact whatever the server's default.
  QSqlQuery names(db);
  if (!names.exec(QStringLiteral("SET NAMES utf8mb4"))) {
    const QString message = names.lastError().text();
    // Otherwise connected() would accept a link without its character set.
    db.close();
    throw Error(message);
  }
}

QSqlDatabase AppConnection::db() const {
  return QSqlDatabase::database(connectionName_, false);
}

void AppConnection::begin() {
  QSqlDatabase link = db();
  if (!link.transaction()) {
    noteFailure(link.lastError());
    throw Error(link.lastError().text());
  }
  inTransaction_ = true;
}

void AppConnection::commit() {
  QSqlDatabase link = db();
  if (inTransaction_) {
    // Cleared first, so a rollback() after a failed commit returns at once.
    inTransaction_ = false;
    if (!link.commit()) {
      noteFailure(link.lastError());
      throw Error(link.lastError().text());
    }
    return;
  }
  QSqlQuery q(link);
  if (!q.exec(QStringLiteral("COMMIT"))) {
    noteFailure(q.lastError());
    throw Error(q.lastError().text());
  }
}

void AppConnection::rollback() {
  if (!inTransaction_)
    return;
  inTransaction_ = false;
  QSqlDatabase link = db();
  // Noted but not thrown, so an error already being handled is not replaced.
  if (link.isOpen() && !link.rollback())
    noteFailure(link.lastError());
}

void AppConnection::noteFailure(const QSqlError &error) {
  // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED
  static const QStringList gone{QStringLiteral("2006"), QStringLiteral("2013"),
                                QStringLiteral("2055")};
  // Other errors, such as 1062 for a duplicate key, leave the link open.
  if (gone.contains(error.nativeErrorCode()) && connected()) {
    inTransaction_ = false;
    db().close();
  }
}

} // namespace pontelo

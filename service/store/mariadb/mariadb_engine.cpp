#include "mariadb_engine.h"

#include "common/error.h"
#include "mariadb_company_store.h"
#include "mariadb_schema_steps.h"
#include "schema_lease.h"
#include "store_database.h"
#include "store_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace pontelo::service {

// A process keeps to one server and moves to the next of the list when it is gone or, in a
// cluster, not a synced member of the primary component; every link opened after follows it
// there, and a link kept on the server left fails its next work and is opened again.
std::unique_ptr<StoreConnection> MariadbEngine::link(const QString &name) const {
  const qsizetype count = location_.servers.size();
  const qsizetype first = current_;
  QStringList failures;
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype index = (first + i) % count;
    try {
      std::unique_ptr<StoreConnection> connection = linkTo(name, location_.servers[index]);
      current_ = index;
      return connection;
    } catch (const StoreError &e) {
      failures.append(count == 1 ? e.message()
                                 : QStringLiteral("%1:%2: %3")
                                       .arg(location_.servers[index].host)
                                       .arg(location_.servers[index].port)
                                       .arg(e.message()));
    }
  }
  throw StoreError(QStringLiteral("Não foi possível abrir %1: %2")
                       .arg(location_.describe(), failures.join(QStringLiteral("; "))),
                   false);
}

std::unique_ptr<StoreConnection> MariadbEngine::linkTo(const QString &name,
                                                       const StoreServer &server) const {
  auto connection = std::make_unique<StoreConnection>(name, QStringLiteral("QMYSQL"), *this);
  QSqlDatabase &db = connection->db();
  if (!db.isValid())
    throw Error(QStringLiteral("Driver do MySQL (QMYSQL) não encontrado."));
  db.setHostName(server.host);
  db.setPort(server.port);
  db.setUserName(location_.user);
  db.setPassword(location_.password);
  db.setDatabaseName(location_.database);
  // A server that went away is noticed within seconds, not after the system's TCP time-outs.
  db.setConnectOptions(QStringLiteral(
      "MYSQL_OPT_CONNECT_TIMEOUT=3;MYSQL_OPT_READ_TIMEOUT=10;MYSQL_OPT_WRITE_TIMEOUT=10"));
  if (!db.open())
    throw StoreError(db.lastError().text(), false);
  connection->execute(QStringLiteral("SET NAMES utf8mb4"));
  // Rows, not the gaps between them, are locked: posts of different companies never wait for
  // each other.
  connection->execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
  connection->execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 10"));
  refuseUnsyncedNode(*connection);
  return connection;
}

// A node cut off from the others' majority refuses work, and one still catching up would serve
// what the others moved on from. A node reads what the others committed before it answers a
// read, so a page drawn through one shows a post taken through another at once.
void MariadbEngine::refuseUnsyncedNode(const StoreConnection &db) const {
  QSqlQuery state = db.runOnce(
      QStringLiteral("SELECT (SELECT variable_value FROM information_schema.global_variables"
                     " WHERE variable_name = 'WSREP_ON'),"
                     " (SELECT variable_value FROM information_schema.global_status"
                     " WHERE variable_name = 'WSREP_CLUSTER_STATUS'),"
                     " (SELECT variable_value FROM information_schema.global_status"
                     " WHERE variable_name = 'WSREP_LOCAL_STATE_COMMENT')"));
  if (!state.next() || state.value(0).toString() != u"ON")
    return;
  if (state.value(1).toString() != u"Primary" || state.value(2).toString() != u"Synced")
    throw StoreError(QStringLiteral("o nó não é um membro sincronizado do componente primário "
                                    "do cluster (%1, %2); confira SHOW STATUS LIKE 'wsrep%' "
                                    "nesse nó")
                         .arg(state.value(1).toString(), state.value(2).toString()),
                     false);
  db.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
}

// Deadlock and lock wait time-out: the work may simply run again; so may a transaction a
// cluster's certification refused, which the server reports as a deadlock. So may a row another
// process inserted first (a duplicate key): run again, the work reads that row, locked, and
// decides on it. A node that left the cluster's primary component refuses every statement (1047)
// and ran none: the work runs again on a new link, which goes to another node.
bool MariadbEngine::worthRetrying(const QSqlError &error) const {
  const QString code = error.nativeErrorCode();
  return code == u"1213" || code == u"1205" || code == u"1062" || code == u"1047";
}

const std::vector<SchemaStep> &MariadbEngine::schemaSteps() const {
  return mariadbSchemaSteps();
}

bool MariadbEngine::hasTable(const StoreConnection &db, const QString &table) const {
  return readNumber(db,
                    "SELECT count(*) FROM information_schema.tables"
                    " WHERE table_schema = DATABASE() AND table_name = ?",
                    {table}) > 0;
}

// MariaDB commits each change of schema at once: a lease kept in a row keeps a second process
// waiting until the first has finished, on whichever node of a cluster it runs.
void MariadbEngine::upgradeAlone(const StoreConnection &db,
                                 const std::function<void()> &upgrade) const {
  const SchemaLease lease(db);
  upgrade();
}

std::unique_ptr<CompanyStore> MariadbEngine::companyStore(const StoreDatabase &database,
                                                          const Clock &clock) const {
  return std::make_unique<MariadbCompanyStore>(database, clock);
}

} // namespace pontelo::service

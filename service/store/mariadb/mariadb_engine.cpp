#include "mariadb_engine.h"

#include "common/error.h"
#include "mariadb_company_store.h"
#include "mariadb_schema_steps.h"
#include "store_database.h"
#include "store_schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace pontelo::service {

std::unique_ptr<StoreConnection> MariadbEngine::link(const QString &name) const {
  auto connection = std::make_unique<StoreConnection>(name, QStringLiteral("QMYSQL"), *this);
  QSqlDatabase &db = connection->db();
  if (!db.isValid())
    throw Error(QStringLiteral("Driver do MySQL (QMYSQL) não encontrado."));
  db.setHostName(location_.host);
  db.setPort(location_.port);
  db.setUserName(location_.user);
  db.setPassword(location_.password);
  db.setDatabaseName(location_.database);
  // A server that went away is noticed within seconds, not after the system's TCP time-outs.
  db.setConnectOptions(QStringLiteral(
      "MYSQL_OPT_CONNECT_TIMEOUT=3;MYSQL_OPT_READ_TIMEOUT=10;MYSQL_OPT_WRITE_TIMEOUT=10"));
  if (!db.open())
    throw StoreError(QStringLiteral("Não foi possível abrir %1: %2")
                         .arg(location_.describe(), db.lastError().text()),
                     false);
  connection->execute(QStringLiteral("SET NAMES utf8mb4"));
  // Rows, not the gaps between them, are locked: posts of different companies never wait for
  // each other.
  connection->execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
  connection->execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 10"));
  return connection;
}

// Deadlock and lock wait time-out: the work may simply run again. So may a row another process
// inserted first (a duplicate key): run again, the work reads that row, locked, and decides on it.
bool MariadbEngine::worthRetrying(const QSqlError &error) const {
  const QString code = error.nativeErrorCode();
  return code == u"1213" || code == u"1205" || code == u"1062";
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

// MariaDB commits each change of schema at once: a named lock keeps a second process waiting
// until the first has finished.
void MariadbEngine::upgradeAlone(const StoreConnection &db,
                                 const std::function<void()> &upgrade) const {
  if (readNumber(db, "SELECT GET_LOCK('pontelo_painel_esquema', 60)") != 1)
    throw Error(QStringLiteral("Outro processo do painel não terminou de preparar o banco."));
  try {
    upgrade();
  } catch (...) {
    QSqlQuery(db.db()).exec(QStringLiteral("SELECT RELEASE_LOCK('pontelo_painel_esquema')"));
    throw;
  }
  db.execute(QStringLiteral("SELECT RELEASE_LOCK('pontelo_painel_esquema')"));
}

std::unique_ptr<CompanyStore> MariadbEngine::companyStore(const StoreDatabase &database,
                                                          const Clock &clock) const {
  return std::make_unique<MariadbCompanyStore>(database, clock);
}

} // namespace pontelo::service

#include "sqlite_engine.h"

#include "common/error.h"
#include "sqlite_company_store.h"
#include "sqlite_schema_steps.h"
#include "store_database.h"
#include "store_schema.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace pontelo::service {

SqliteEngine::SqliteEngine(const QString &folder)
    : path_(QDir(folder).filePath(QStringLiteral("painel.sqlite"))) {
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
}

std::unique_ptr<StoreConnection> SqliteEngine::link(const QString &name) const {
  auto connection = std::make_unique<StoreConnection>(name, QStringLiteral("QSQLITE"), *this);
  QSqlDatabase &db = connection->db();
  db.setDatabaseName(path_);
  // In milliseconds: a statement waits up to ten seconds for another connection's lock before it
  // fails as busy. Qt reads the options when it opens, so they come before open().
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  if (!db.open())
    throw StoreError(
        QStringLiteral("Não foi possível abrir %1: %2").arg(path_, db.lastError().text()), false);
  return connection;
}

void SqliteEngine::setUp(const StoreConnection &db) const {
  // WAL lets the pages read while a document is written; FULL syncs every commit.
  db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
  // The journal mode stays in the file, but this setting lasts only as long as the connection, so
  // each link needs it.
  db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
}

// A busy or locked file: another writer (another process) holds it a moment longer.
bool SqliteEngine::worthRetrying(const QSqlError &error) const {
  const QString code = error.nativeErrorCode();
  return code == u"5" || code == u"6";
}

const std::vector<SchemaStep> &SqliteEngine::schemaSteps() const {
  return sqliteSchemaSteps();
}

bool SqliteEngine::hasTable(const StoreConnection &db, const QString &table) const {
  return readNumber(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                    {table}) > 0;
}

// Files of the first versions kept theirs in the file's header.
int SqliteEngine::versionBeforeItsTable(const StoreConnection &db) const {
  // SQLite answers 0 for a file that never set it, which is how the engine says no version was
  // kept.
  return readNumber(db, "PRAGMA user_version");
}

void SqliteEngine::refuseAnotherProgram(const StoreConnection &db) const {
  // A new file has an empty sqlite_master and passes.
  if (readNumber(db, "SELECT count(*) FROM sqlite_master") > 0 &&
      !hasTable(db, QStringLiteral("empresas")))
    throw Error(QStringLiteral("o arquivo tem tabelas, mas não as do painel: é de outro "
                               "programa; nada foi gravado. Indique outra pasta em --data."));
}

// SQLite changes its schema inside a transaction, which holds the file's writer.
void SqliteEngine::upgradeAlone(const StoreConnection &db,
                                const std::function<void()> &upgrade) const {
  // BEGIN IMMEDIATE takes the writer before the upgrade reads anything, so a second process waits
  // here and then reads what the first committed.
  db.execute(beginTransaction());
  try {
    upgrade();
    db.execute(QStringLiteral("COMMIT"));
  } catch (...) {
    // Run without execute(), which would throw its own error in place of the one being passed on.
    QSqlQuery(db.db()).exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

std::unique_ptr<CompanyStore> SqliteEngine::companyStore(const StoreDatabase &database,
                                                         const Clock &clock) const {
  return std::make_unique<SqliteCompanyStore>(database, clock);
}

} // namespace pontelo::service

#include "store_schema.h"

#include "mariadb/mariadb_schema_steps.h"
#include "schema_step.h"
#include "sqlite/sqlite_schema_steps.h"
#include "store_database.h"

#include <QSqlQuery>
#include <vector>

namespace pontelo::service {
namespace {

int readInt(const StoreConnection &db, const char *statement, const QVariantList &values = {}) {
  QSqlQuery query = db.runOnce(QString::fromLatin1(statement), values);
  return query.next() ? query.value(0).toInt() : 0;
}

int newestVersion(StoreLocation::Kind kind) {
  return (kind == StoreLocation::Kind::SQLite ? sqliteSchemaSteps() : mariadbSchemaSteps())
      .back()
      .version;
}

bool hasTable(const StoreConnection &db, StoreLocation::Kind kind, const char *name) {
  return readInt(db,
                 kind == StoreLocation::Kind::SQLite
                     ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"
                     : "SELECT count(*) FROM information_schema.tables"
                       " WHERE table_schema = DATABASE() AND table_name = ?",
                 {QString::fromLatin1(name)}) > 0;
}

void refuseNewer(int found, int known) {
  if (found > known)
    throw Error(QStringLiteral("o esquema está na versão %1, mais nova que a %2 que este serviço "
                               "conhece; nada foi gravado. Use o serviço da versão que gravou "
                               "este banco.")
                    .arg(found)
                    .arg(known));
}

int currentVersion(const StoreConnection &db, StoreLocation::Kind kind) {
  db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS versao_esquema (versao INTEGER NOT NULL)"));
  if (readInt(db, "SELECT count(*) FROM versao_esquema") > 0)
    return readInt(db, "SELECT max(versao) FROM versao_esquema");
  return kind == StoreLocation::Kind::SQLite ? readInt(db, "PRAGMA user_version") : 0;
}

void applySteps(const StoreConnection &db, const std::vector<SchemaStep> &steps, int from) {
  // Another process may have moved the store on since it was checked.
  refuseNewer(from, steps.back().version);
  for (const SchemaStep &step : steps) {
    if (step.version <= from)
      continue;
    for (const char *statement : step.statements)
      db.execute(QString::fromLatin1(statement));
    db.runOnce(QStringLiteral("INSERT INTO versao_esquema (versao) VALUES (?)"), {step.version});
  }
}

// SQLite changes its schema inside a transaction, which holds the file's writer.
void upgradeSqlite(const StoreConnection &db) {
  db.execute(QStringLiteral("BEGIN IMMEDIATE"));
  try {
    applySteps(db, sqliteSchemaSteps(), currentVersion(db, StoreLocation::Kind::SQLite));
    db.execute(QStringLiteral("COMMIT"));
  } catch (...) {
    QSqlQuery(db.db()).exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

// MariaDB commits each change of schema at once: a named lock keeps a second process waiting
// until the first has finished.
void upgradeMariadb(const StoreConnection &db) {
  if (readInt(db, "SELECT GET_LOCK('pontelo_painel_esquema', 60)") != 1)
    throw Error(QStringLiteral("Outro processo do painel não terminou de preparar o banco."));
  try {
    applySteps(db, mariadbSchemaSteps(), currentVersion(db, StoreLocation::Kind::MariaDB));
  } catch (...) {
    QSqlQuery(db.db()).exec(QStringLiteral("SELECT RELEASE_LOCK('pontelo_painel_esquema')"));
    throw;
  }
  db.execute(QStringLiteral("SELECT RELEASE_LOCK('pontelo_painel_esquema')"));
}

} // namespace

void refuseUnknownSchema(const StoreConnection &db, StoreLocation::Kind kind) {
  if (hasTable(db, kind, "versao_esquema")) {
    refuseNewer(readInt(db, "SELECT max(versao) FROM versao_esquema"), newestVersion(kind));
    return;
  }
  if (kind != StoreLocation::Kind::SQLite)
    return;
  refuseNewer(readInt(db, "PRAGMA user_version"), newestVersion(kind));
  if (readInt(db, "SELECT count(*) FROM sqlite_master") > 0 && !hasTable(db, kind, "empresas"))
    throw Error(QStringLiteral("o arquivo tem tabelas, mas não as do painel: é de outro "
                               "programa; nada foi gravado. Indique outra pasta em --data."));
}

void upgradeSchema(const StoreConnection &db, StoreLocation::Kind kind) {
  if (kind == StoreLocation::Kind::SQLite)
    upgradeSqlite(db);
  else
    upgradeMariadb(db);
}

} // namespace pontelo::service

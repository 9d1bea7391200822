#include "store_schema.h"

#include "document_procedure.h"
#include "store_database.h"

#include <QSqlQuery>
#include <vector>

namespace pontelo::service {
namespace {

struct Step {
  int version;
  std::vector<const char *> statements;
};

// SQLite: version 1 is the layout the files of earlier releases have; those files kept their
// version in PRAGMA user_version, which is read when the version table is new.
const std::vector<Step> kSqliteSteps = {
    {1,
     {
         "CREATE TABLE IF NOT EXISTS empresas (email TEXT PRIMARY KEY, cnpj TEXT,"
         " razao_social TEXT, fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL,"
         " senha_inicial INTEGER NOT NULL, recebido TEXT NOT NULL)",
         "CREATE TABLE IF NOT EXISTS documentos (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
         " recebido TEXT NOT NULL, dia TEXT NOT NULL, vendas_dia REAL, corpo BLOB NOT NULL)",
         "CREATE INDEX IF NOT EXISTS documentos_email ON documentos (email, id)",
         "ALTER TABLE empresas ADD COLUMN chave TEXT",
         "ALTER TABLE empresas ADD COLUMN nova_instalacao_ate TEXT",
         "ALTER TABLE empresas ADD COLUMN cadastrada INTEGER NOT NULL DEFAULT 1",
         "CREATE INDEX documentos_dia ON documentos (email, dia, id)",
         "CREATE TABLE chegadas (id INTEGER PRIMARY KEY, email TEXT NOT NULL, recebido TEXT NOT"
         " NULL, dia TEXT NOT NULL, vendas_dia REAL, lucro_dia REAL)",
         "INSERT INTO chegadas (email, recebido, dia, vendas_dia) SELECT email, recebido, dia,"
         " vendas_dia FROM documentos ORDER BY id",
         "CREATE INDEX chegadas_email ON chegadas (email, id)",
         "CREATE INDEX chegadas_dia ON chegadas (email, dia, id)",
     }},
    // Sessions and login waits move out of the process, so that any process serves any request.
    {2,
     {
         "CREATE TABLE sessoes (token TEXT PRIMARY KEY, email TEXT NOT NULL,"
         " trocar_senha INTEGER NOT NULL, expira INTEGER NOT NULL)",
         "CREATE INDEX sessoes_email ON sessoes (email)",
         "CREATE INDEX sessoes_expira ON sessoes (expira)",
         "CREATE TABLE esperas_endereco (endereco TEXT PRIMARY KEY, falhas INTEGER NOT NULL,"
         " proxima INTEGER NOT NULL)",
         "CREATE INDEX esperas_endereco_proxima ON esperas_endereco (proxima)",
         "CREATE TABLE esperas_email (email TEXT PRIMARY KEY, falhas INTEGER NOT NULL,"
         " proxima INTEGER NOT NULL, verificando_ate INTEGER NOT NULL)",
         "CREATE INDEX esperas_email_proxima ON esperas_email (proxima)",
         "CREATE TABLE palpites (email TEXT NOT NULL, endereco TEXT NOT NULL,"
         " ultimo INTEGER NOT NULL, PRIMARY KEY (email, endereco))",
         "CREATE INDEX palpites_ultimo ON palpites (ultimo)",
     }},
    // A label per company for the metrics, which never show the e-mail.
    {3,
     {
         "ALTER TABLE empresas ADD COLUMN rotulo TEXT",
         "UPDATE empresas SET rotulo = lower(hex(randomblob(8)))",
     }},
    // A post's cost no longer grows with the day's posts: the company's row counts the day's
    // headlines, and a day's document is rewritten in place under a new version.
    {4,
     {
         "ALTER TABLE empresas ADD COLUMN chegadas_dia TEXT",
         "ALTER TABLE empresas ADD COLUMN chegadas_no_dia INTEGER",
         "ALTER TABLE documentos ADD COLUMN versao INTEGER NOT NULL DEFAULT 0",
     }},
    // Pairing by proof: a signing key every process shares, a count of the companies open
    // registration created in the last hour, and an e-mail's wait that holds every address.
    {5,
     {
         "CREATE TABLE IF NOT EXISTS chaves_servico (nome TEXT PRIMARY KEY, valor TEXT NOT NULL)",
         "CREATE TABLE IF NOT EXISTS cadastros_novos (id INTEGER PRIMARY KEY,"
         " endereco TEXT NOT NULL, momento INTEGER NOT NULL)",
         "CREATE INDEX IF NOT EXISTS cadastros_novos_momento ON cadastros_novos (momento)",
         "CREATE INDEX IF NOT EXISTS cadastros_novos_endereco ON cadastros_novos"
         " (endereco, momento)",
         "DROP TABLE IF EXISTS palpites",
     }},
};

// MariaDB: each statement may run again after a step cut short, since its DDL commits at once.
// Binary collation: text compares as SQLite compares it.
#define PONTELO_TABLE_OPTIONS " ENGINE=InnoDB CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"
const std::vector<Step> kMariadbSteps = {
    {1,
     {
         "CREATE TABLE IF NOT EXISTS empresas (email VARCHAR(254) PRIMARY KEY, cnpj TEXT,"
         " razao_social TEXT, fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL,"
         " senha_inicial INTEGER NOT NULL, recebido VARCHAR(32) NOT NULL, chave VARCHAR(64),"
         " nova_instalacao_ate VARCHAR(32), cadastrada INTEGER NOT NULL DEFAULT 1)" //
         PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS documentos (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
         " email VARCHAR(254) NOT NULL, recebido VARCHAR(32) NOT NULL, dia CHAR(10) NOT NULL,"
         " vendas_dia DOUBLE, corpo LONGBLOB NOT NULL, INDEX documentos_email (email, id),"
         " INDEX documentos_dia (email, dia, id))" PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS chegadas (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
         " email VARCHAR(254) NOT NULL, recebido VARCHAR(32) NOT NULL, dia CHAR(10) NOT NULL,"
         " vendas_dia DOUBLE, lucro_dia DOUBLE, INDEX chegadas_email (email, id),"
         " INDEX chegadas_dia (email, dia, id))" PONTELO_TABLE_OPTIONS,
     }},
    {2,
     {
         "CREATE TABLE IF NOT EXISTS sessoes (token CHAR(64) PRIMARY KEY,"
         " email VARCHAR(254) NOT NULL, trocar_senha INTEGER NOT NULL, expira BIGINT NOT NULL,"
         " INDEX sessoes_email (email), INDEX sessoes_expira (expira))" PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS esperas_endereco (endereco VARCHAR(64) PRIMARY KEY,"
         " falhas INTEGER NOT NULL, proxima BIGINT NOT NULL,"
         " INDEX esperas_endereco_proxima (proxima))" PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS esperas_email (email CHAR(64) PRIMARY KEY,"
         " falhas INTEGER NOT NULL, proxima BIGINT NOT NULL, verificando_ate BIGINT NOT NULL,"
         " INDEX esperas_email_proxima (proxima))" PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS palpites (email CHAR(64) NOT NULL,"
         " endereco VARCHAR(64) NOT NULL, ultimo BIGINT NOT NULL, PRIMARY KEY (email, endereco),"
         " INDEX palpites_ultimo (ultimo))" PONTELO_TABLE_OPTIONS,
     }},
    {3,
     {
         "ALTER TABLE empresas ADD COLUMN IF NOT EXISTS rotulo CHAR(16)",
         "UPDATE empresas SET rotulo = left(sha2(concat(uuid(), email), 256), 16)"
         " WHERE rotulo IS NULL",
     }},
    // A post in one round trip to the server instead of one per statement.
    {4, {kSaveDocumentProcedure}},
    // As SQLite's step 4; the procedure is made again for what it now reads.
    {5,
     {
         "ALTER TABLE empresas ADD COLUMN IF NOT EXISTS chegadas_dia CHAR(10),"
         " ADD COLUMN IF NOT EXISTS chegadas_no_dia INTEGER",
         "ALTER TABLE documentos ADD COLUMN IF NOT EXISTS versao BIGINT NOT NULL DEFAULT 0",
         kSaveDocumentProcedure,
     }},
    // The procedure finds the day's document by its index alone, with no sort to plan.
    {6, {kSaveDocumentProcedure}},
    // As SQLite's step 5.
    {7,
     {
         "CREATE TABLE IF NOT EXISTS chaves_servico (nome VARCHAR(32) PRIMARY KEY,"
         " valor CHAR(64) NOT NULL)" PONTELO_TABLE_OPTIONS,
         "CREATE TABLE IF NOT EXISTS cadastros_novos (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
         " endereco VARCHAR(64) NOT NULL, momento BIGINT NOT NULL,"
         " INDEX cadastros_novos_momento (momento),"
         " INDEX cadastros_novos_endereco (endereco, momento))" PONTELO_TABLE_OPTIONS,
         "DROP TABLE IF EXISTS palpites",
     }},
};
#undef PONTELO_TABLE_OPTIONS

int readInt(const StoreConnection &db, const char *statement, const QVariantList &values = {}) {
  QSqlQuery query = db.runOnce(QString::fromLatin1(statement), values);
  return query.next() ? query.value(0).toInt() : 0;
}

int newestVersion(StoreLocation::Kind kind) {
  return (kind == StoreLocation::Kind::SQLite ? kSqliteSteps : kMariadbSteps).back().version;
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

void applySteps(const StoreConnection &db, const std::vector<Step> &steps, int from) {
  // Another process may have moved the store on since it was checked.
  refuseNewer(from, steps.back().version);
  for (const Step &step : steps) {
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
    applySteps(db, kSqliteSteps, currentVersion(db, StoreLocation::Kind::SQLite));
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
    applySteps(db, kMariadbSteps, currentVersion(db, StoreLocation::Kind::MariaDB));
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

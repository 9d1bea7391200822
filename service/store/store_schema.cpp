/*
 * Brings a store's schema forward in numbered steps and refuses one newer than the last step.
 * refuseUnknownSchema checks this without creating the version table. upgradeSchema creates it,
 * reads the version and applies the missing steps, all inside the engine's upgradeAlone.
 */
#include "store_schema.h"

#include "schema_step.h"
#include "store_engine.h"

#include <QSqlQuery>
#include <vector>

namespace pontelo::service {
namespace {

void refuseNewer(int found, int known) {
  if (found > known)
    throw Error(QStringLiteral("o esquema está na versão %1, mais nova que a %2 que este serviço "
                               "conhece; nada foi gravado. Use o serviço da versão que gravou "
                               "este banco.")
                    .arg(found)
                    .arg(known));
}

int currentVersion(const StoreConnection &db, const StoreEngine &engine) {
  db.execute(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS versao_esquema (versao INTEGER NOT NULL PRIMARY KEY)"));
  // Counted first because max() over no rows gives NULL, which would read as version 0.
  if (readNumber(db, "SELECT count(*) FROM versao_esquema") > 0)
    return readNumber(db, "SELECT max(versao) FROM versao_esquema");
  return engine.versionBeforeItsTable(db);
}

void applySteps(const StoreConnection &db, const std::vector<SchemaStep> &steps, int from) {
  // Another process may have moved the store on since it was checked.
  refuseNewer(from, steps.back().version);
  for (const SchemaStep &step : steps) {
    // From version 2 with steps 1 to 4, only 3 and 4 run.
    if (step.version <= from)
      continue;
    for (const char *statement : step.statements)
      db.execute(QString::fromLatin1(statement));
    // Adds a row per step, so the highest versao is the version reached.
    db.runOnce(QStringLiteral("INSERT INTO versao_esquema (versao) VALUES (?)"), {step.version});
  }
}

} // namespace

int readNumber(const StoreConnection &db, const char *statement, const QVariantList &values) {
  QSqlQuery query = db.runOnce(QString::fromLatin1(statement), values);
  return query.next() ? query.value(0).toInt() : 0;
}

void refuseUnknownSchema(const StoreConnection &db, const StoreEngine &engine) {
  // The steps must ascend, since the last is taken as the newest.
  const int known = engine.schemaSteps().back().version;
  if (engine.hasTable(db, QStringLiteral("versao_esquema"))) {
    refuseNewer(readNumber(db, "SELECT max(versao) FROM versao_esquema"), known);
    return;
  }
  refuseNewer(engine.versionBeforeItsTable(db), known);
  engine.refuseAnotherProgram(db);
}

void upgradeSchema(const StoreConnection &db, const StoreEngine &engine) {
  // The version is read inside the callback, so steps another process just applied are skipped.
  engine.upgradeAlone(db,
                      [&] { applySteps(db, engine.schemaSteps(), currentVersion(db, engine)); });
}

} // namespace pontelo::service

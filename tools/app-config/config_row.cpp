/*
 * Writes the web application's access data to the config table in a single transaction. Any
 * database failure is raised as an Error carrying the driver's text.
 */
#include "config_row.h"

#include "common/error.h"
#include "mirror/crypt.h"

#include <QSqlError>
#include <QSqlQuery>

namespace pontelo::appconfig {
namespace {

void run(QSqlQuery &query) {
  if (!query.exec())
    throw Error(query.lastError().text());
}

} // namespace

void writeConfigRow(QSqlDatabase &db, const AppAccess &access, const QString &cipherKey) {
  const auto cipher = [&](const QString &text) {
    return Crypt(CryptMode::Cifrar, text, cipherKey);
  };
  if (!db.transaction())
    throw Error(db.lastError().text());
  QSqlQuery query(db);
  // The subquery picks the row to match: with codes 3 and 7 it gives 3, which is updated, and with
  // no rows COALESCE gives 1, which matches nothing and is inserted.
  query.prepare(QStringLiteral("UPDATE OR INSERT INTO config (codigo, servidor_app, database_app, "
                               "usuario_app, senha_app) VALUES (COALESCE((SELECT MIN(codigo) FROM "
                               "config), 1), ?, ?, ?, ?) MATCHING (codigo)"));
  query.addBindValue(access.server);
  query.addBindValue(cipher(access.database));
  query.addBindValue(cipher(access.user));
  query.addBindValue(cipher(access.password));
  run(query);
  if (!db.commit())
    throw Error(db.lastError().text());
}

} // namespace pontelo::appconfig

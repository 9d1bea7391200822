#include "store_filling.h"

#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace pontelo::bench {
namespace {

using service::CompanyStore;

void exec(QSqlQuery &query) {
  if (!query.exec())
    throw Error(query.lastError().text());
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &statement) {
  QSqlQuery query(db);
  if (!query.prepare(statement))
    throw Error(query.lastError().text());
  return query;
}

QString stamp(const QDateTime &at) {
  return at.toUTC().toString(Qt::ISODateWithMs);
}

void run(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {}) {
  QSqlQuery query = prepared(db, statement);
  for (const QVariant &value : values)
    query.addBindValue(value);
  exec(query);
}

void addCompanies(const QSqlDatabase &db, const StoreShape &shape) {
  QSqlQuery company = prepared(
      db,
      QStringLiteral("INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario,"
                     " senha, senha_inicial, recebido, cadastrada) VALUES (?, '12.345.678/0001-90',"
                     " 'Loja Ltda', ?, 'Ana', ?, 0, ?, 1)"));
  for (int index = 0; index < shape.companies; ++index) {
    company.addBindValue(QString::fromLatin1(companyEmail(index)));
    company.addBindValue(QStringLiteral("Loja %1").arg(index));
    company.addBindValue(shape.passwordHash);
    company.addBindValue(stamp(shape.now.addDays(-CompanyStore::kHistoryDays)));
    exec(company);
  }
}

// Every post's moment, oldest first: the same for each company. Today's end a minute before now;
// an earlier day's span the day. `ultimo` marks each day's last post, whose document is kept.
void addMoments(const QSqlDatabase &db, const StoreShape &shape) {
  run(db, QStringLiteral("CREATE TEMP TABLE momentos (recebido TEXT, dia TEXT, vendas REAL,"
                         " lucro REAL, ultimo INTEGER)"));
  QSqlQuery moment = prepared(db, QStringLiteral("INSERT INTO momentos VALUES (?, ?, ?, ?, ?)"));
  const int stepSeconds = 60 * std::max(1, 1440 / shape.headlinesPerDay);
  for (int back = CompanyStore::kHistoryDays; back >= 0; --back) {
    const QDate day = shape.now.date().addDays(-back);
    const QDateTime first = back == 0
                                ? shape.now.addSecs(-qint64(stepSeconds) * shape.headlinesPerDay)
                                : QDateTime(day, QTime(0, 0));
    for (int post = 0; post < shape.headlinesPerDay; ++post) {
      moment.addBindValue(stamp(first.addSecs(qint64(stepSeconds) * post)));
      moment.addBindValue(day.toString(Qt::ISODate));
      moment.addBindValue(100.0 + post);
      moment.addBindValue(30.0 + post);
      moment.addBindValue(post == shape.headlinesPerDay - 1);
      exec(moment);
    }
  }
}

// The service's indexes, as its schema wrote them: dropped during the fill and built again after,
// which is far quicker than growing them row by row.
QStringList takeIndexes(const QSqlDatabase &db) {
  QSqlQuery query = prepared(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE"
                                                " type = 'index' AND sql IS NOT NULL"));
  exec(query);
  QStringList names;
  QStringList definitions;
  while (query.next()) {
    names.append(query.value(0).toString());
    definitions.append(query.value(1).toString());
  }
  query.finish();
  for (const QString &name : names)
    run(db, QStringLiteral("DROP INDEX \"%1\"").arg(name));
  return definitions;
}

// The companies' posts interleave in time, as they arrive at a running service.
void fill(const QSqlDatabase &db, const StoreShape &shape) {
  const QStringList indexes = takeIndexes(db);
  addCompanies(db, shape);
  addMoments(db, shape);
  run(db, QStringLiteral("INSERT INTO chegadas (email, recebido, dia, vendas_dia, lucro_dia)"
                         " SELECT e.email, m.recebido, m.dia, m.vendas, m.lucro FROM momentos m"
                         " CROSS JOIN empresas e ORDER BY m.rowid, e.email"));
  // Earlier days keep a small body: the page never reads them, only their row and sales.
  run(db,
      QStringLiteral("INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
                     " SELECT e.email, m.recebido, m.dia, m.vendas, CASE WHEN m.dia = ? THEN ?"
                     " ELSE '{}' END FROM momentos m CROSS JOIN empresas e WHERE m.ultimo"
                     " ORDER BY m.rowid, e.email"),
      {shape.now.date().toString(Qt::ISODate), shape.document});
  run(db, QStringLiteral("DROP TABLE momentos"));
  for (const QString &index : indexes)
    run(db, index);
}

} // namespace

QByteArray companyEmail(int index) {
  return "loja" + QByteArray::number(index) + "@bench.example";
}

void fillStore(const QString &dataFolder, const StoreShape &shape) {
  {
    // The service's own schema, as it creates it.
    const service::StoreDatabase database(service::StoreLocation::sqlite(dataFolder));
  }
  const QString name = QStringLiteral("enchimento-") + dataFolder;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dataFolder + QStringLiteral("/painel.sqlite"));
    if (!db.open())
      throw Error(db.lastError().text());
    QSqlQuery pragma(db);
    // A lost fill is simply redone: no sync needed.
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous=OFF")) ||
        !pragma.exec(QStringLiteral("PRAGMA cache_size=-262144")) ||
        !pragma.exec(QStringLiteral("BEGIN")))
      throw Error(pragma.lastError().text());
    fill(db, shape);
    if (!pragma.exec(QStringLiteral("COMMIT")))
      throw Error(pragma.lastError().text());
  }
  QSqlDatabase::removeDatabase(name);
}

} // namespace pontelo::bench

#include "company_store.h"

#include "common/error.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>

namespace pontelo::service {
namespace {

const QString kFileName = QStringLiteral("painel.sqlite");

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS empresas (email TEXT PRIMARY KEY, cnpj TEXT, razao_social TEXT,"
    " fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL, senha_inicial INTEGER NOT NULL,"
    " recebido TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS documentos (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
    " recebido TEXT NOT NULL, dia TEXT NOT NULL, vendas_dia REAL, corpo BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS documentos_email ON documentos (email, id)",
};

QString key(const QString &email) {
  return email.trimmed().toLower();
}

QString timeText(const QDateTime &at) {
  return at.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parseTime(const QVariant &text) {
  return QDateTime::fromString(text.toString(), Qt::ISODateWithMs).toLocalTime();
}

// Runs a prepared statement; the database's reason becomes the error.
void run(QSqlQuery &query, const QVariantList &values = {}) {
  for (const QVariant &value : values)
    query.addBindValue(value);
  if (!query.exec())
    throw Error(QStringLiteral("Falha no banco do painel: %1").arg(query.lastError().text()));
}

QSqlQuery prepared(const QSqlDatabase &db, const char *statement) {
  QSqlQuery query(db);
  if (!query.prepare(QString::fromLatin1(statement)))
    throw Error(QStringLiteral("Falha no banco do painel: %1").arg(query.lastError().text()));
  return query;
}

// A transaction that rolls back unless committed.
class Transaction final {
public:
  explicit Transaction(QSqlDatabase db) : db_(std::move(db)) {
    QSqlQuery begin(db_);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
      throw Error(QStringLiteral("Falha no banco do painel: %1").arg(begin.lastError().text()));
  }
  ~Transaction() {
    if (open_)
      QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
  }
  void commit() {
    QSqlQuery end(db_);
    if (!end.exec(QStringLiteral("COMMIT")))
      throw Error(QStringLiteral("Falha no banco do painel: %1").arg(end.lastError().text()));
    open_ = false;
  }

private:
  QSqlDatabase db_;
  bool open_ = true;
};

Registration readRegistration(const QSqlQuery &row) {
  return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
          row.value(3).toString(), row.value(4).toString(), QString(),
          parseTime(row.value(5))};
}

} // namespace

CompanyStore::CompanyStore(QString folder, const Clock &clock)
    : path_(QDir(folder).filePath(kFileName)),
      connectionPrefix_(QStringLiteral("painel-%1-").arg(QUuid::createUuid().toString())),
      clock_(clock) {
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
  const QSqlDatabase db = connection();
  for (const char *statement : kSchema) {
    QSqlQuery query = prepared(db, statement);
    run(query);
  }
}

CompanyStore::~CompanyStore() {
  for (const QString &name : QSqlDatabase::connectionNames())
    if (name.startsWith(connectionPrefix_))
      QSqlDatabase::removeDatabase(name);
}

// Qt's connections belong to the thread that opened them, and the server answers on several.
QSqlDatabase CompanyStore::connection() const {
  const QString name = connectionPrefix_ + QString::number(quintptr(QThread::currentThreadId()));
  if (QSqlDatabase::contains(name))
    return QSqlDatabase::database(name);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(path_);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  if (!db.open())
    throw Error(QStringLiteral("Não foi possível abrir %1: %2").arg(path_, db.lastError().text()));
  QSqlQuery pragmas(db);
  // WAL lets the pages read while a document is written; FULL syncs every commit.
  if (!pragmas.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
      !pragmas.exec(QStringLiteral("PRAGMA synchronous=FULL")))
    throw Error(
        QStringLiteral("Não foi possível abrir %1: %2").arg(path_, pragmas.lastError().text()));
  return db;
}

void CompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                std::optional<double> daySales) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  const QDateTime now = clock_.now();
  Transaction transaction(db);
  QSqlQuery insert = prepared(db, "INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
                                  " VALUES (?, ?, ?, ?, ?)");
  run(insert, {key(email), timeText(now), now.date().toString(Qt::ISODate),
               daySales ? QVariant(*daySales) : QVariant(), document});
  QSqlQuery prune =
      prepared(db, "DELETE FROM documentos WHERE email = ? AND (dia < ? OR (dia < ? AND id NOT IN"
                   " (SELECT max(id) FROM documentos WHERE email = ? GROUP BY dia)))");
  run(prune, {key(email), now.date().addDays(-kHistoryDays).toString(Qt::ISODate),
              now.date().toString(Qt::ISODate), key(email)});
  transaction.commit();
}

bool CompanyStore::saveRegistration(const Registration &r, const QString &expectedHash) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  Transaction transaction(db);
  QSqlQuery current = prepared(db, "SELECT senha, senha_inicial FROM empresas WHERE email = ?");
  run(current, {key(r.email)});
  if (current.next()) {
    const bool allowed = expectedHash.isEmpty() ? current.value(1).toBool()
                                                : current.value(0).toString() == expectedHash;
    if (!allowed)
      return false;
  }
  QSqlQuery save = prepared(
      db, "INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
          " senha_inicial, recebido) VALUES (?, ?, ?, ?, ?, ?, 1, ?) ON CONFLICT (email) DO UPDATE"
          " SET cnpj = excluded.cnpj, razao_social = excluded.razao_social,"
          " fantasia = excluded.fantasia, proprietario = excluded.proprietario,"
          " senha = excluded.senha, recebido = excluded.recebido");
  run(save, {key(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, r.passwordHash,
             timeText(clock_.now())});
  transaction.commit();
  return true;
}

bool CompanyStore::changePassword(const QString &email, const QString &oldHash,
                                  const QString &newHash) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  QSqlQuery update = prepared(
      db, "UPDATE empresas SET senha = ?, senha_inicial = 0 WHERE email = ? AND senha = ?");
  run(update, {newHash, key(email), oldHash});
  return update.numRowsAffected() == 1;
}

std::optional<Account> CompanyStore::account(const QString &email) const {
  QSqlQuery query =
      prepared(connection(), "SELECT senha, senha_inicial FROM empresas WHERE email = ?");
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return Account{key(email), query.value(0).toString(), query.value(1).toBool()};
}

std::optional<Registration> CompanyStore::registration(const QString &email) const {
  QSqlQuery query = prepared(connection(), "SELECT cnpj, razao_social, fantasia, proprietario,"
                                           " email, recebido FROM empresas WHERE email = ?");
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return readRegistration(query);
}

std::optional<StoredDocument> CompanyStore::lastDocument(const QString &email) const {
  QSqlQuery query = prepared(connection(), "SELECT corpo, recebido FROM documentos"
                                           " WHERE email = ? ORDER BY id DESC LIMIT 1");
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return StoredDocument{query.value(0).toByteArray(), parseTime(query.value(1))};
}

QList<QDateTime> CompanyStore::arrivals(const QString &email, int count) const {
  QSqlQuery query = prepared(connection(), "SELECT recebido FROM documentos WHERE email = ?"
                                           " ORDER BY id DESC LIMIT ?");
  run(query, {key(email), count});
  QList<QDateTime> found;
  while (query.next())
    found.append(parseTime(query.value(0)));
  return found;
}

QList<DaySales> CompanyStore::dailySales(const QString &email) const {
  QSqlQuery query = prepared(
      connection(), "SELECT dia, vendas_dia FROM documentos WHERE id IN (SELECT max(id) FROM"
                    " documentos WHERE email = ? GROUP BY dia) ORDER BY dia");
  run(query, {key(email)});
  QList<DaySales> found;
  while (query.next())
    found.append(
        {QDate::fromString(query.value(0).toString(), Qt::ISODate), query.value(1).toDouble()});
  return found;
}

QList<Company> CompanyStore::companies() const {
  QSqlQuery query = prepared(
      connection(), "SELECT email FROM empresas UNION SELECT email FROM documentos ORDER BY 1");
  run(query);
  QList<Company> found;
  while (query.next()) {
    Company company;
    company.email = query.value(0).toString();
    if (const auto document = lastDocument(company.email)) {
      company.lastDocument = document->body;
      company.documentReceivedAt = document->receivedAt;
    }
    if (const auto r = registration(company.email)) {
      company.registered = true;
      company.registration = *r;
    }
    found.append(company);
  }
  return found;
}

} // namespace pontelo::service

#include "company_store.h"

#include "common/error.h"
#include "history_pruning.h"
#include "page_queries.h"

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

// Files written before installation keys and headlines existed gain them once; the version
// travels in the file.
const char *const kToVersion1[] = {
    "ALTER TABLE empresas ADD COLUMN chave TEXT",
    "ALTER TABLE empresas ADD COLUMN nova_instalacao_ate TEXT",
    "ALTER TABLE empresas ADD COLUMN cadastrada INTEGER NOT NULL DEFAULT 1",
    "CREATE INDEX documentos_dia ON documentos (email, dia, id)",
    "CREATE TABLE chegadas (id INTEGER PRIMARY KEY, email TEXT NOT NULL, recebido TEXT NOT NULL,"
    " dia TEXT NOT NULL, vendas_dia REAL, lucro_dia REAL)",
    "INSERT INTO chegadas (email, recebido, dia, vendas_dia) SELECT email, recebido, dia,"
    " vendas_dia FROM documentos ORDER BY id",
    "CREATE INDEX chegadas_email ON chegadas (email, id)",
    "CREATE INDEX chegadas_dia ON chegadas (email, dia, id)",
    "PRAGMA user_version = 1",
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

// Columns id, recebido, length(corpo) first.
DocumentIdentity readIdentity(const QSqlQuery &row) {
  return {row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toLongLong()};
}

QVariant nullWhenEmpty(const QString &text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant nullWhenMissing(const std::optional<double> &value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

void migrate(const QSqlDatabase &db) {
  for (const char *statement : kSchema) {
    QSqlQuery query = prepared(db, statement);
    run(query);
  }
  QSqlQuery version = prepared(db, "PRAGMA user_version");
  run(version);
  if (version.next() && version.value(0).toInt() >= 1)
    return;
  Transaction transaction(db);
  for (const char *statement : kToVersion1) {
    QSqlQuery query = prepared(db, statement);
    run(query);
  }
  transaction.commit();
}

} // namespace

CompanyStore::CompanyStore(QString folder, const Clock &clock)
    : path_(QDir(folder).filePath(kFileName)),
      connectionPrefix_(QStringLiteral("painel-%1-").arg(QUuid::createUuid().toString())),
      clock_(clock) {
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
  const std::lock_guard lock(writeMutex_);
  migrate(connection());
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

DocumentOutcome CompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                           const Headline &headline,
                                           const PresentedKey &presented) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  const QDateTime now = clock_.now();
  const QString today = now.date().toString(Qt::ISODate);
  Transaction transaction(db);
  QSqlQuery owner = prepared(db, "SELECT cadastrada, chave FROM empresas WHERE email = ?");
  run(owner, {key(email)});
  if (!owner.next() || !owner.value(0).toBool())
    return DocumentOutcome::NotRegistered;
  const QString bound = owner.value(1).toString();
  if (!bound.isEmpty() && !presented.matches(bound))
    return DocumentOutcome::WrongKey;
  QSqlQuery insert = prepared(db, "INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
                                  " VALUES (?, ?, ?, ?, ?)");
  run(insert, {key(email), timeText(now), today, nullWhenMissing(headline.daySales), document});
  QSqlQuery arrival = prepared(db, "INSERT INTO chegadas (email, recebido, dia, vendas_dia,"
                                   " lucro_dia) VALUES (?, ?, ?, ?, ?)");
  run(arrival, {key(email), timeText(now), today, nullWhenMissing(headline.daySales),
                nullWhenMissing(headline.dayProfit)});
  prune(db, email, now.date());
  transaction.commit();
  return DocumentOutcome::Stored;
}

void CompanyStore::prune(const QSqlDatabase &db, const QString &email, const QDate &today) {
  const std::pair<QString, QVariant> values[] = {
      {QStringLiteral(":email"), key(email)},
      {QStringLiteral(":dia"), today.toString(Qt::ISODate)},
      {QStringLiteral(":mais_antigo"), today.addDays(-kHistoryDays).toString(Qt::ISODate)},
      {QStringLiteral(":por_dia"), kPostsPerDay},
  };
  for (const char *statement : kHistoryPruning) {
    QSqlQuery query = prepared(db, statement);
    for (const auto &[name, value] : values)
      if (QLatin1String(statement).contains(name))
        query.bindValue(name, value);
    run(query);
  }
}

bool CompanyStore::saveRegistration(const Registration &r, const RegistrationWrite &write) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  Transaction transaction(db);
  QSqlQuery current = prepared(db, "SELECT senha, chave FROM empresas WHERE email = ?");
  run(current, {key(r.email)});
  const bool exists = current.next();
  if (exists != write.basis.has_value())
    return false;
  if (exists && (current.value(0).toString() != write.basis->passwordHash ||
                 current.value(1).toString() != write.basis->keyDigest))
    return false;
  const QString password =
      write.passwordHash.isEmpty() && exists ? write.basis->passwordHash : write.passwordHash;
  const QString boundKey =
      write.keyDigest.isEmpty() && exists ? write.basis->keyDigest : write.keyDigest;
  // A key bound anew closes the owner's window for a new installation.
  QSqlQuery save = prepared(
      db, "INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
          " senha_inicial, recebido, chave, cadastrada) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 1)"
          " ON CONFLICT (email) DO UPDATE SET cnpj = excluded.cnpj,"
          " razao_social = excluded.razao_social, fantasia = excluded.fantasia,"
          " proprietario = excluded.proprietario, senha = excluded.senha,"
          " recebido = excluded.recebido, cadastrada = 1, nova_instalacao_ate = CASE WHEN chave"
          " IS excluded.chave THEN nova_instalacao_ate END, chave = excluded.chave");
  run(save, {key(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password,
             timeText(clock_.now()), nullWhenEmpty(boundKey)});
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

void CompanyStore::openNewInstallation(const QString &email, const QDateTime &until) {
  const std::lock_guard lock(writeMutex_);
  QSqlQuery update =
      prepared(connection(), "UPDATE empresas SET nova_instalacao_ate = ? WHERE email = ?");
  run(update, {timeText(until), key(email)});
}

bool CompanyStore::approve(const QString &email, const QString &claimHash) {
  const std::lock_guard lock(writeMutex_);
  const QSqlDatabase db = connection();
  Transaction transaction(db);
  QSqlQuery current = prepared(db, "SELECT senha_inicial FROM empresas WHERE email = ?");
  run(current, {key(email)});
  if (current.next() && !current.value(0).toBool())
    return false;
  QSqlQuery save = prepared(
      db, "INSERT INTO empresas (email, senha, senha_inicial, recebido, cadastrada)"
          " VALUES (?, ?, 1, ?, 0) ON CONFLICT (email) DO UPDATE SET senha = excluded.senha");
  run(save, {key(email), claimHash, timeText(clock_.now())});
  transaction.commit();
  return true;
}

std::optional<Account> CompanyStore::account(const QString &email) const {
  QSqlQuery query = prepared(connection(), "SELECT senha, senha_inicial, cadastrada, chave,"
                                           " nova_instalacao_ate FROM empresas WHERE email = ?");
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return Account{key(email),
                 query.value(0).toString(),
                 query.value(1).toBool(),
                 query.value(2).toBool(),
                 query.value(3).toString(),
                 query.value(4).isNull() ? QDateTime() : parseTime(query.value(4))};
}

std::optional<Registration> CompanyStore::registration(const QString &email) const {
  QSqlQuery query =
      prepared(connection(), "SELECT cnpj, razao_social, fantasia, proprietario, email, recebido"
                             " FROM empresas WHERE email = ? AND cadastrada = 1");
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return readRegistration(query);
}

std::optional<StoredDocument> CompanyStore::lastDocument(const QString &email) const {
  QSqlQuery query = prepared(connection(), kLastDocument);
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return StoredDocument{query.value(3).toByteArray(), parseTime(query.value(1)),
                        readIdentity(query)};
}

std::optional<DocumentIdentity> CompanyStore::lastDocumentIdentity(const QString &email) const {
  QSqlQuery query = prepared(connection(), kLastDocumentIdentity);
  run(query, {key(email)});
  if (!query.next())
    return std::nullopt;
  return readIdentity(query);
}

QList<QDateTime> CompanyStore::arrivals(const QString &email, int count) const {
  QSqlQuery query = prepared(connection(), kArrivals);
  run(query, {key(email), count});
  QList<QDateTime> found;
  while (query.next())
    found.append(parseTime(query.value(0)));
  return found;
}

QList<DaySales> CompanyStore::dailySales(const QString &email) const {
  QSqlQuery query = prepared(connection(), kDailySales);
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

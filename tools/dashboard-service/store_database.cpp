#include "store_database.h"

#include "store_schema.h"

#include <QDir>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <exception>

namespace pontelo::service {
namespace {

const QString kFileName = QStringLiteral("painel.sqlite");
constexpr int kAttempts = 3;

// Deadlock and lock wait time-out (MariaDB), a busy file (SQLite): the work may simply run again.
// So may a row another process inserted first (MariaDB's duplicate key): run again, the work reads
// that row, locked, and decides on it.
bool worthRetrying(const QSqlError &error) {
  const QString code = error.nativeErrorCode();
  return code == u"1213" || code == u"1205" || code == u"1062" || code == u"5" || code == u"6";
}

[[noreturn]] void fail(const QSqlError &error) {
  throw StoreError(QStringLiteral("Falha no banco do painel: %1").arg(error.text()),
                   worthRetrying(error));
}

// A transaction that rolls back unless committed.
class Transaction final {
public:
  Transaction(const QSqlDatabase &db, StoreLocation::Kind kind) : db_(db) {
    execute(db_, kind == StoreLocation::Kind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                     : QStringLiteral("START TRANSACTION"));
  }
  ~Transaction() {
    if (open_)
      QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
  }
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  void commit() {
    execute(db_, QStringLiteral("COMMIT"));
    open_ = false;
  }

private:
  QSqlDatabase db_;
  bool open_ = true;
};

} // namespace

void runQuery(QSqlQuery &query, const QVariantList &values) {
  for (const QVariant &value : values)
    query.addBindValue(value);
  if (!query.exec())
    fail(query.lastError());
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &statement) {
  QSqlQuery query(db);
  if (!query.prepare(statement))
    fail(query.lastError());
  return query;
}

void execute(const QSqlDatabase &db, const QString &statement) {
  QSqlQuery query(db);
  if (!query.exec(statement))
    fail(query.lastError());
}

StoreDatabase::StoreDatabase(StoreLocation location)
    : location_(std::move(location)),
      connectionPrefix_(QStringLiteral("painel-%1-").arg(QUuid::createUuid().toString())) {
  if (location_.kind == StoreLocation::Kind::SQLite && !QDir().mkpath(location_.folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(location_.folder));
  const std::unique_lock lock(sqliteWriter_);
  try {
    upgradeSchema(connection(), location_.kind);
  } catch (...) {
    drop();
    throw;
  }
}

StoreDatabase::~StoreDatabase() {
  for (const QString &name : QSqlDatabase::connectionNames())
    if (name.startsWith(connectionPrefix_))
      QSqlDatabase::removeDatabase(name);
}

const char *StoreDatabase::lockingRead() const {
  return location_.kind == StoreLocation::Kind::MariaDB ? " FOR UPDATE" : "";
}

// Qt's connections belong to the thread that opened them, and the server answers on several.
QSqlDatabase StoreDatabase::connection() const {
  const QString name = connectionPrefix_ + QString::number(quintptr(QThread::currentThreadId()));
  if (QSqlDatabase::contains(name))
    return QSqlDatabase::database(name);
  return open(name);
}

QSqlDatabase StoreDatabase::open(const QString &name) const {
  if (location_.kind == StoreLocation::Kind::SQLite) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    const QString path = QDir(location_.folder).filePath(kFileName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
      throw StoreError(
          QStringLiteral("Não foi possível abrir %1: %2").arg(path, db.lastError().text()), false);
    // WAL lets the pages read while a document is written; FULL syncs every commit.
    execute(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    execute(db, QStringLiteral("PRAGMA synchronous=FULL"));
    return db;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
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
  execute(db, QStringLiteral("SET NAMES utf8mb4"));
  // Rows, not the gaps between them, are locked: posts of different companies never wait for
  // each other.
  execute(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
  execute(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 10"));
  return db;
}

void StoreDatabase::drop() const {
  const QString name = connectionPrefix_ + QString::number(quintptr(QThread::currentThreadId()));
  if (QSqlDatabase::contains(name)) {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
}

void StoreDatabase::write(const Work &work) const {
  std::unique_lock<std::mutex> lock;
  if (location_.kind == StoreLocation::Kind::SQLite)
    lock = std::unique_lock(sqliteWriter_);
  for (int attempt = 1;; ++attempt) {
    try {
      run(work, true);
      return;
    } catch (const StoreError &e) {
      if (!e.retry() || attempt == kAttempts)
        throw;
    }
  }
}

void StoreDatabase::read(const Work &work) const {
  run(work, false);
}

// A failed connection is dropped, whatever failed: a link the server closed looks healthy until
// used, and a new one costs little beside a failure.
void StoreDatabase::run(const Work &work, bool transaction) const {
  std::exception_ptr failure;
  try {
    const QSqlDatabase db = connection();
    if (transaction) {
      Transaction open(db, location_.kind);
      work(db);
      open.commit();
    } else {
      work(db);
    }
  } catch (const StoreError &) {
    failure = std::current_exception();
  }
  if (failure) {
    drop();
    std::rethrow_exception(failure);
  }
}

} // namespace pontelo::service

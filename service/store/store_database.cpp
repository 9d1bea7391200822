#include "store_database.h"

#include "store_schema.h"

#include <QDir>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <exception>
#include <thread>

namespace pontelo::service {
namespace {

const QString kFileName = QStringLiteral("painel.sqlite");
constexpr int kAttempts = 3;
constexpr int kOpeningAttempts = 10;

// Deadlock and lock wait time-out (MariaDB), a busy file (SQLite): the work may simply run again.
// So may a row another process inserted first (MariaDB's duplicate key): run again, the work reads
// that row, locked, and decides on it.
bool worthRetrying(const QSqlError &error) {
  const QString code = error.nativeErrorCode();
  return code == u"1213" || code == u"1205" || code == u"1062" || code == u"5" || code == u"6";
}

[[noreturn]] void fail(const QSqlError &error) {
  throw StoreError(QStringLiteral("Falha no banco do painel: %1").arg(error.text()),
                   worthRetrying(error), error.nativeErrorCode().toInt());
}

void prepare(QSqlQuery &query, const QString &statement) {
  if (!query.prepare(statement))
    fail(query.lastError());
}

void runPrepared(QSqlQuery &query, const QVariantList &values) {
  for (const QVariant &value : values)
    query.addBindValue(value);
  if (!query.exec())
    fail(query.lastError());
}

void execute(const QSqlDatabase &db, const QString &statement) {
  QSqlQuery query(db);
  if (!query.exec(statement))
    fail(query.lastError());
}

// A transaction that rolls back unless committed.
class Transaction final {
public:
  Transaction(const StoreConnection &db, StoreLocation::Kind kind) : db_(db) {
    db_.execute(kind == StoreLocation::Kind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                    : QStringLiteral("START TRANSACTION"));
  }
  ~Transaction() {
    if (open_)
      QSqlQuery(db_.db()).exec(QStringLiteral("ROLLBACK"));
  }
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  void commit() {
    db_.execute(QStringLiteral("COMMIT"));
    open_ = false;
  }

private:
  const StoreConnection &db_;
  bool open_ = true;
};

} // namespace

Rows::~Rows() {
  const qsizetype values = query_.boundValues().size();
  query_.finish();
  for (qsizetype i = 0; i < values; ++i)
    query_.bindValue(int(i), QVariant());
}

StoreConnection::StoreConnection(QString name, const QString &driver)
    : name_(std::move(name)), db_(QSqlDatabase::addDatabase(driver, name_)) {}

StoreConnection::~StoreConnection() {
  kept_.clear();
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

Rows StoreConnection::run(const QString &statement, const QVariantList &values) {
  auto found = kept_.find(statement);
  if (found == kept_.end()) {
    QSqlQuery query(db_);
    prepare(query, statement);
    found = kept_.emplace(statement, std::move(query)).first;
  }
  runPrepared(found->second, values);
  return Rows(found->second);
}

QSqlQuery StoreConnection::runOnce(const QString &statement, const QVariantList &values) const {
  QSqlQuery query(db_);
  prepare(query, statement);
  runPrepared(query, values);
  return query;
}

void StoreConnection::execute(const QString &statement) const {
  service::execute(db_, statement);
}

StoreDatabase::StoreDatabase(StoreLocation location)
    : location_(std::move(location)),
      connectionPrefix_(QStringLiteral("painel-%1-").arg(QUuid::createUuid().toString())) {
  if (location_.kind == StoreLocation::Kind::SQLite && !QDir().mkpath(location_.folder))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(location_.folder));
  const std::unique_lock lock(sqliteWriter_);
  for (int attempt = 1;; ++attempt) {
    try {
      refuseUnknownSchema(*link(connectionPrefix_ + QStringLiteral("verificacao")), location_.kind);
      upgradeSchema(connection(), location_.kind);
      return;
    } catch (const Error &e) {
      drop();
      // Another process making the same new SQLite file turns it to WAL, which SQLite answers
      // "busy" at once, without waiting: that process is done a moment later.
      const auto *store = dynamic_cast<const StoreError *>(&e);
      if (store && store->retry() && attempt < kOpeningAttempts) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        continue;
      }
      if (e.message().contains(name()))
        throw;
      throw Error(QStringLiteral("Banco do painel %1: %2").arg(name(), e.message()));
    }
  }
}

QString StoreDatabase::name() const {
  return location_.kind == StoreLocation::Kind::SQLite ? QDir(location_.folder).filePath(kFileName)
                                                       : location_.describe();
}

StoreDatabase::~StoreDatabase() = default;

const char *StoreDatabase::lockingRead() const {
  return location_.kind == StoreLocation::Kind::MariaDB ? " FOR UPDATE" : "";
}

// Qt's connections belong to the thread that opened them, and the server answers on several.
StoreConnection &StoreDatabase::connection() const {
  const Qt::HANDLE thread = QThread::currentThreadId();
  {
    const std::lock_guard lock(connectionsGuard_);
    if (const auto found = connections_.find(thread); found != connections_.end())
      return *found->second;
  }
  // Opened outside the guard: a server slow to answer holds up no other thread's requests.
  std::unique_ptr<StoreConnection> opened =
      open(connectionPrefix_ + QString::number(quintptr(thread)));
  const std::lock_guard lock(connectionsGuard_);
  return *connections_.emplace(thread, std::move(opened)).first->second;
}

std::unique_ptr<StoreConnection> StoreDatabase::open(const QString &name) const {
  std::unique_ptr<StoreConnection> connection = link(name);
  if (location_.kind == StoreLocation::Kind::SQLite) {
    // WAL lets the pages read while a document is written; FULL syncs every commit.
    connection->execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    connection->execute(QStringLiteral("PRAGMA synchronous=FULL"));
  }
  return connection;
}

std::unique_ptr<StoreConnection> StoreDatabase::link(const QString &name) const {
  if (location_.kind == StoreLocation::Kind::SQLite) {
    auto connection = std::make_unique<StoreConnection>(name, QStringLiteral("QSQLITE"));
    QSqlDatabase &db = connection->db();
    const QString path = QDir(location_.folder).filePath(kFileName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
      throw StoreError(
          QStringLiteral("Não foi possível abrir %1: %2").arg(path, db.lastError().text()), false);
    return connection;
  }
  auto connection = std::make_unique<StoreConnection>(name, QStringLiteral("QMYSQL"));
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

void StoreDatabase::drop() const {
  std::unique_ptr<StoreConnection> dropped;
  const std::lock_guard lock(connectionsGuard_);
  if (const auto found = connections_.find(QThread::currentThreadId());
      found != connections_.end()) {
    dropped = std::move(found->second);
    connections_.erase(found);
  }
}

void StoreDatabase::write(const Work &work) const {
  retrying(work, true);
}

void StoreDatabase::writeInOneStatement(const Work &work) const {
  retrying(work, false);
}

void StoreDatabase::retrying(const Work &work, bool transaction) const {
  std::unique_lock<std::mutex> lock;
  if (location_.kind == StoreLocation::Kind::SQLite)
    lock = std::unique_lock(sqliteWriter_);
  for (int attempt = 1;; ++attempt) {
    try {
      run(work, transaction);
      return;
    } catch (const StoreError &e) {
      if (!e.retry() || attempt == kAttempts)
        throw;
    }
  }
}

// A connection kept from earlier fails its first statement when the server has closed it since (a
// restart): a read has changed nothing, so it runs again once, on a new connection.
void StoreDatabase::read(const Work &work) const {
  const bool kept = hasConnection();
  try {
    run(work, false);
  } catch (const StoreError &) {
    if (!kept)
      throw;
    run(work, false);
  }
}

StoreError StoreDatabase::named(const StoreError &error) const {
  if (error.message().contains(name()))
    return error;
  return {QStringLiteral("%1 (%2)").arg(error.message(), name()), error.retry(), error.code()};
}

bool StoreDatabase::hasConnection() const {
  const std::lock_guard lock(connectionsGuard_);
  return connections_.contains(QThread::currentThreadId());
}

// A failed connection is dropped, whatever failed: a link the server closed looks healthy until
// used, and a new one costs little beside a failure.
void StoreDatabase::run(const Work &work, bool transaction) const {
  std::exception_ptr failure;
  try {
    StoreConnection &db = connection();
    if (transaction) {
      Transaction open(db, location_.kind);
      work(db);
      open.commit();
    } else {
      work(db);
    }
  } catch (const StoreError &e) {
    failure = std::make_exception_ptr(named(e));
  }
  if (failure) {
    drop();
    std::rethrow_exception(failure);
  }
}

} // namespace pontelo::service

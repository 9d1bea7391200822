#include "store_database.h"

#include "store_schema.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <exception>
#include <thread>

namespace pontelo::service {
namespace {

// A work the server asked to run again runs up to three more times.
constexpr int kAttempts = 4;
constexpr int kOpeningAttempts = 10;

// A transaction that rolls back unless committed.
class Transaction final {
public:
  Transaction(const StoreConnection &db, const StoreEngine &engine) : db_(db) {
    db_.execute(engine.beginTransaction());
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

StoreConnection::StoreConnection(QString name, const QString &driver, const StoreEngine &engine)
    : name_(std::move(name)), engine_(engine), db_(QSqlDatabase::addDatabase(driver, name_)) {}

StoreConnection::~StoreConnection() {
  natives_.clear();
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

NativeStatement &
StoreConnection::native(const QByteArray &statement,
                        const std::function<std::unique_ptr<NativeStatement>()> &prepare) {
  auto found = natives_.find(statement);
  if (found == natives_.end())
    found = natives_.emplace(statement, prepare()).first;
  return *found->second;
}

QSqlQuery StoreConnection::runOnce(const QString &statement, const QVariantList &values) const {
  QSqlQuery query(db_);
  prepare(query, statement);
  runPrepared(query, values);
  return query;
}

void StoreConnection::execute(const QString &statement) const {
  QSqlQuery query(db_);
  if (!query.exec(statement))
    fail(query.lastError());
}

void StoreConnection::fail(const QSqlError &error) const {
  throw StoreError(QStringLiteral("Falha no banco do painel: %1").arg(error.text()),
                   engine_.worthRetrying(error), error.nativeErrorCode().toInt());
}

void StoreConnection::prepare(QSqlQuery &query, const QString &statement) const {
  if (!query.prepare(statement))
    fail(query.lastError());
}

void StoreConnection::runPrepared(QSqlQuery &query, const QVariantList &values) const {
  for (const QVariant &value : values)
    query.addBindValue(value);
  if (!query.exec())
    fail(query.lastError());
}

StoreDatabase::StoreDatabase(StoreLocation location)
    : engine_(storeEngineAt(location)),
      connectionPrefix_(QStringLiteral("painel-%1-").arg(QUuid::createUuid().toString())) {
  const std::unique_lock writers = engine_->holdWriters();
  for (int attempt = 1;; ++attempt) {
    try {
      refuseUnknownSchema(*engine_->link(connectionPrefix_ + QStringLiteral("verificacao")),
                          *engine_);
      upgradeSchema(connection(), *engine_);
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
      if (e.message().contains(engine_->name()))
        throw;
      throw Error(QStringLiteral("Banco do painel %1: %2").arg(engine_->name(), e.message()));
    }
  }
}

StoreDatabase::~StoreDatabase() = default;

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
  std::unique_ptr<StoreConnection> connection = engine_->link(name);
  engine_->setUp(*connection);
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

void StoreDatabase::retrying(const Work &work, bool transaction) const {
  const std::unique_lock writers = engine_->holdWriters();
  for (int attempt = 1;; ++attempt) {
    try {
      run(work, transaction);
      return;
    } catch (const StoreError &e) {
      if (!e.retry() || attempt == kAttempts)
        throw;
    }
    // Two writers that met run again at different moments, or they meet again: a cluster's
    // certification refuses the later of two commits that touch one row.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(QRandomGenerator::global()->bounded(5, 20) * attempt));
  }
}

// A connection kept from earlier fails its first statement when the server has closed it since (a
// restart): a read has changed nothing, so it runs again once, on a new connection.
void StoreDatabase::reading(const Work &work) const {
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
  if (error.message().contains(engine_->name()))
    return error;
  return {QStringLiteral("%1 (%2)").arg(error.message(), engine_->name()), error.retry(),
          error.code()};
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
      Transaction open(db, *engine_);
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

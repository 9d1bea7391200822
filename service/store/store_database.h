#pragma once

#include "common/error.h"
#include "store_engine.h"
#include "store_location.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace pontelo::service {

// A failure of the store's database; its reason is the database's own.
class StoreError final : public Error {
public:
  StoreError(const QString &message, bool retry, int code = 0)
      : Error(message), retry_(retry), code_(code) {}
  // The server chose this transaction to give way (a deadlock or a lock waited too long): the
  // same work run again succeeds.
  bool retry() const { return retry_; }
  // The database's own number for the failure; 0 when it gave none.
  int code() const { return code_; }

private:
  bool retry_;
  int code_;
};

// One run of a kept statement: its rows and what it changed are read through this. When it goes,
// the statement lets go of its rows (SQLite would otherwise keep its read open) and of its values
// (a document's bytes would otherwise stay with the connection until the next post).
class Rows final {
public:
  explicit Rows(QSqlQuery &query) : query_(query) {}
  ~Rows();
  Rows(const Rows &) = delete;
  Rows &operator=(const Rows &) = delete;

  bool next() { return query_.next(); }
  QVariant value(int column) const { return query_.value(column); }
  int rowsAffected() const { return query_.numRowsAffected(); }
  QVariant lastInsertId() const { return query_.lastInsertId(); }

private:
  QSqlQuery &query_;
};

// A statement of an engine's client library, prepared with it and kept with the link, for what
// Qt's statements do in more round trips; closed before the link.
class NativeStatement {
public:
  virtual ~NativeStatement() = default;
};

// One thread's link to the store. Each statement is prepared on its first run and kept: on
// MariaDB a preparation is a round trip to the server, and a post runs the same few statements.
class StoreConnection final {
public:
  // A link through the Qt driver named, under a name of its own, whose failures the engine
  // judges; set up and opened by the caller.
  StoreConnection(QString name, const QString &driver, const StoreEngine &engine);
  // Closes the statements, then the link.
  ~StoreConnection();
  StoreConnection(const StoreConnection &) = delete;
  StoreConnection &operator=(const StoreConnection &) = delete;

  // Runs the kept statement with these positional values; the database's reason becomes the error.
  Rows run(const QString &statement, const QVariantList &values = {});
  Rows run(const char *statement, const QVariantList &values = {}) {
    return run(QString::fromLatin1(statement), values);
  }
  // Prepares the statement for this run alone: for rows that carry a document, whose buffers a
  // kept statement would hold as long as the connection lives.
  QSqlQuery runOnce(const QString &statement, const QVariantList &values = {}) const;
  // Runs a statement without values.
  void execute(const QString &statement) const;
  // The native statement kept under this text, made by `prepare` on its first use.
  NativeStatement &native(const QByteArray &statement,
                          const std::function<std::unique_ptr<NativeStatement>()> &prepare);
  const QSqlDatabase &db() const { return db_; }
  QSqlDatabase &db() { return db_; }
  // Raises the database's failure as StoreError, retried when the engine says it is worth it.
  [[noreturn]] void fail(const QSqlError &error) const;

private:
  void prepare(QSqlQuery &query, const QString &statement) const;
  void runPrepared(QSqlQuery &query, const QVariantList &values) const;

  QString name_;
  const StoreEngine &engine_;
  QSqlDatabase db_;
  // Nodes stay put as statements are added: a run of one outlives the preparation of another.
  std::unordered_map<QString, QSqlQuery> kept_;
  std::unordered_map<QByteArray, std::unique_ptr<NativeStatement>> natives_;
};

// The database of everything the service keeps, on its engine: one connection per thread,
// opened when a thread first needs it and dropped after a failure, so that a server restarted
// meanwhile is met again by the next request. The schema is created and upgraded on opening.
class StoreDatabase final {
public:
  explicit StoreDatabase(StoreLocation location);
  // Closes the connections of every thread; only once no thread uses the store any more.
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase &) = delete;
  StoreDatabase &operator=(const StoreDatabase &) = delete;

  // Each of these hands back what the work returned. Work may run more than once (a retry after a
  // deadlock, a cluster's refused commit, a link lost): the value is its last run's, so a run
  // rolled back leaves nothing behind.

  // Runs the work in one transaction, committed when it returns, rolled back when it raises; run
  // again when the server asks to. Raises StoreError or whatever the work raised.
  template <typename Body> auto write(const Body &work) const {
    return lastValue(work, [this](const Work &run) { retrying(run, true); });
  }
  // Runs work whose one statement is a whole transaction by itself (a procedure that commits or
  // rolls back on its own): no round trips to open and close one around it. Retried as write().
  template <typename Body> auto writeInOneStatement(const Body &work) const {
    return lastValue(work, [this](const Work &run) { retrying(run, false); });
  }
  // Runs reads that need no transaction; once more on a new connection when a kept one fails.
  template <typename Body> auto read(const Body &work) const {
    return lastValue(work, [this](const Work &run) { reading(run); });
  }

  // What a read inside write() adds to lock the rows it read until the commit.
  const char *lockingRead() const { return engine_->lockingRead(); }
  const StoreEngine &engine() const { return *engine_; }

private:
  using Work = std::function<void(StoreConnection &db)>;
  template <typename Body, typename Runner>
  static auto lastValue(const Body &work, const Runner &runner) {
    using Value = std::invoke_result_t<const Body &, StoreConnection &>;
    if constexpr (std::is_void_v<Value>) {
      runner(Work(work));
    } else {
      std::optional<Value> value;
      runner([&](StoreConnection &db) { value.emplace(work(db)); });
      return std::move(*value);
    }
  }
  void reading(const Work &work) const;
  StoreConnection &connection() const;
  bool hasConnection() const;
  std::unique_ptr<StoreConnection> open(const QString &name) const;
  // The same failure, naming the store.
  StoreError named(const StoreError &error) const;
  void retrying(const Work &work, bool transaction) const;
  void run(const Work &work, bool transaction) const;
  void drop() const;

  std::unique_ptr<StoreEngine> engine_;
  QString connectionPrefix_; // unique to this store
  // Each thread's connection, by the thread's id; a thread uses only its own.
  mutable std::mutex connectionsGuard_;
  mutable std::map<Qt::HANDLE, std::unique_ptr<StoreConnection>> connections_;
};

} // namespace pontelo::service

#pragma once

#include "common/error.h"
#include "store_location.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <mutex>

namespace pontelo::service {

// A failure of the store's database; its reason is the database's own.
class StoreError final : public Error {
public:
  StoreError(const QString &message, bool retry) : Error(message), retry_(retry) {}
  // The server chose this transaction to give way (a deadlock or a lock waited too long): the
  // same work run again succeeds.
  bool retry() const { return retry_; }

private:
  bool retry_;
};

// The database of everything the service keeps, SQLite or MariaDB: one connection per thread,
// opened when a thread first needs it and dropped after a failure, so that a server restarted
// meanwhile is met again by the next request. The schema is created and upgraded on opening.
class StoreDatabase final {
public:
  explicit StoreDatabase(StoreLocation location);
  // Closes the connections of every thread; only once no thread uses the store any more.
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase &) = delete;
  StoreDatabase &operator=(const StoreDatabase &) = delete;

  using Work = std::function<void(const QSqlDatabase &db)>;
  // Runs the work in one transaction, committed when it returns, rolled back when it raises; run
  // again when the server asks to. Raises StoreError or whatever the work raised.
  void write(const Work &work) const;
  // Runs reads that need no transaction.
  void read(const Work &work) const;

  // What a read inside write() adds to lock the rows it read until the commit; SQLite's writer
  // holds the whole file already.
  const char *lockingRead() const;
  const StoreLocation &location() const { return location_; }

private:
  QSqlDatabase connection() const;
  QSqlDatabase open(const QString &name) const;
  void run(const Work &work, bool transaction) const;
  void drop() const;

  StoreLocation location_;
  QString connectionPrefix_; // unique to this store
  // SQLite serialises writers itself; this keeps a writer from meeting a busy file.
  mutable std::mutex sqliteWriter_;
};

// Runs a prepared statement with these positional values; the database's reason becomes the error.
void runQuery(QSqlQuery &query, const QVariantList &values = {});
QSqlQuery prepared(const QSqlDatabase &db, const QString &statement);
inline QSqlQuery prepared(const QSqlDatabase &db, const char *statement) {
  return prepared(db, QString::fromLatin1(statement));
}
// Runs a statement without values.
void execute(const QSqlDatabase &db, const QString &statement);

} // namespace pontelo::service

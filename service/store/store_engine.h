#pragma once

#include "schema_step.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class QSqlError;

namespace pontelo {
class Clock;
}

namespace pontelo::service {

class CompanyStore;
class StoreConnection;
class StoreDatabase;
struct StoreLocation;

// What an engine does its own way: how a link is opened and set, which failures are worth
// another run, how a write opens its transaction and locks what it read, how the schema is read
// and upgraded, and which store holds its posts. StoreDatabase and the schema's steps run on it.
class StoreEngine {
public:
  virtual ~StoreEngine() = default;

  // Where the store is, as the messages name it: the file, or the database.
  virtual QString name() const = 0;
  // A link opened and nothing more: no setting that writes to the store.
  virtual std::unique_ptr<StoreConnection> link(const QString &name) const = 0;
  // What a link sets before its first work.
  virtual void setUp(const StoreConnection &db) const = 0;
  // The server chose this work to give way (a deadlock, a lock waited too long, a busy file): the
  // same work run again succeeds.
  virtual bool worthRetrying(const QSqlError &error) const = 0;
  // The statement that opens a write's transaction.
  virtual QString beginTransaction() const = 0;
  // What a read inside a write adds to lock the rows it read until the commit.
  virtual const char *lockingRead() const = 0;
  // Keeps this process's other writers waiting while it is held, where the engine needs it.
  virtual std::unique_lock<std::mutex> holdWriters() const = 0;
  // How many of one process's writes the engine takes at once; more only wait in line.
  virtual int writesAtOnce() const = 0;

  // The schema's versions, oldest first.
  virtual const std::vector<SchemaStep> &schemaSteps() const = 0;
  virtual bool hasTable(const StoreConnection &db, const QString &table) const = 0;
  // The version a store kept before it had a table of versions; 0 when it kept none.
  virtual int versionBeforeItsTable(const StoreConnection &db) const = 0;
  // Raises Error for a store of another program's, holding tables but none of the service's,
  // never to be written.
  virtual void refuseAnotherProgram(const StoreConnection &db) const = 0;
  // Runs the upgrade so that two processes starting at once upgrade once.
  virtual void upgradeAlone(const StoreConnection &db,
                            const std::function<void()> &upgrade) const = 0;

  // The store of the posts and the accounts on this engine.
  virtual std::unique_ptr<CompanyStore> companyStore(const StoreDatabase &database,
                                                     const Clock &clock) const = 0;
};

// The engine of the store at this location.
std::unique_ptr<StoreEngine> storeEngineAt(const StoreLocation &location);

} // namespace pontelo::service

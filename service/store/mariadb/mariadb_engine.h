#pragma once

#include "store_engine.h"
#include "store_location.h"

#include <atomic>

namespace pontelo::service {

// The store as a database on a MariaDB server, or on the nodes of a Galera cluster, that several
// processes share: rows locked by the reads that decide on them, schema changes under a lease
// kept in a row.
class MariadbEngine final : public StoreEngine {
public:
  explicit MariadbEngine(StoreLocation location) : location_(std::move(location)) {}

  QString name() const override { return location_.describe(); }
  std::unique_ptr<StoreConnection> link(const QString &name) const override;
  // The session's settings come with the link.
  void setUp(const StoreConnection &) const override {}
  bool worthRetrying(const QSqlError &error) const override;
  QString beginTransaction() const override { return QStringLiteral("START TRANSACTION"); }
  const char *lockingRead() const override { return " FOR UPDATE"; }
  // The server orders the writers.
  std::unique_lock<std::mutex> holdWriters() const override { return {}; }
  // A write waits mostly on its commit, and the server commits those in flight together: 4 at
  // once left it at a third of the rate of as many bare inserts.
  int writesAtOnce() const override { return 16; }

  const std::vector<SchemaStep> &schemaSteps() const override;
  bool hasTable(const StoreConnection &db, const QString &table) const override;
  int versionBeforeItsTable(const StoreConnection &) const override { return 0; }
  // A database given to the service may hold other tables too.
  void refuseAnotherProgram(const StoreConnection &) const override {}
  void upgradeAlone(const StoreConnection &db, const std::function<void()> &upgrade) const override;

  std::unique_ptr<CompanyStore> companyStore(const StoreDatabase &database,
                                             const Clock &clock) const override;

private:
  std::unique_ptr<StoreConnection> linkTo(const QString &name, const StoreServer &server) const;
  void refuseUnsyncedNode(const StoreConnection &db) const;

  StoreLocation location_;
  // The server of the list the links go to while it answers.
  mutable std::atomic<qsizetype> current_ = 0;
};

} // namespace pontelo::service

#pragma once

#include "store_engine.h"

namespace pontelo::service {

// The store as one file in the data folder, made when missing: one writer at a time, the
// folder's file its own lock.
class SqliteEngine final : public StoreEngine {
public:
  // Makes the folder when missing; raises Error when it cannot.
  explicit SqliteEngine(const QString &folder);

  QString name() const override { return path_; }
  std::unique_ptr<StoreConnection> link(const QString &name) const override;
  void setUp(const StoreConnection &db) const override;
  bool worthRetrying(const QSqlError &error) const override;
  QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
  // The writer holds the whole file already.
  const char *lockingRead() const override { return ""; }
  std::unique_lock<std::mutex> holdWriters() const override { return std::unique_lock(writer_); }
  int writesAtOnce() const override { return 1; }

  const std::vector<SchemaStep> &schemaSteps() const override;
  bool hasTable(const StoreConnection &db, const QString &table) const override;
  int versionBeforeItsTable(const StoreConnection &db) const override;
  void refuseAnotherProgram(const StoreConnection &db) const override;
  void upgradeAlone(const StoreConnection &db, const std::function<void()> &upgrade) const override;

  std::unique_ptr<CompanyStore> companyStore(const StoreDatabase &database,
                                             const Clock &clock) const override;

private:
  QString path_;
  // SQLite serialises writers itself; this keeps a writer from meeting a busy file.
  mutable std::mutex writer_;
};

} // namespace pontelo::service

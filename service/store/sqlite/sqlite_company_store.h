#pragma once

#include "sql_company_store.h"

namespace pontelo::service {

// The store in a SQLite file: a post is a few statements in the file's one writer transaction.
class SqliteCompanyStore final : public SqlCompanyStore {
public:
  SqliteCompanyStore(const StoreDatabase &database, const Clock &clock)
      : SqlCompanyStore(database, clock) {}

  DocumentOutcome saveDocument(const QString &email, const QByteArray &document,
                               const Headline &headline, const PresentedKey &key) override;
  void fill(const StoreFill &fill) override;
  QByteArray signingKey(const QByteArray &candidate) override;

private:
  // The company's first post of the day: removes the days beyond those kept and counts the day's
  // headlines already stored (some, after a clock set back).
  int startDay(StoreConnection &db, const QString &company, const QDate &day) const;
};

} // namespace pontelo::service

#pragma once

#include "company_turns.h"
#include "sql_company_store.h"
#include "zone_memo.h"

namespace pontelo::service {

// The store in a MariaDB database: a post is one call of the procedure the schema keeps there.
class MariadbCompanyStore final : public SqlCompanyStore {
public:
  MariadbCompanyStore(const StoreDatabase &database, const Clock &clock)
      : SqlCompanyStore(database, clock) {}

  DocumentOutcome saveDocument(const QString &email, const QByteArray &document,
                               const Headline &headline, const PresentedKey &key) override;
  void fill(const StoreFill &fill) override;
  QByteArray signingKey(const QByteArray &candidate) override;

private:
  // Kept for the companies whose posts were stored, so a post from an e-mail no company has
  // leaves nothing behind.
  ZoneMemo zones_;
  CompanyTurns turns_;
};

} // namespace pontelo::service

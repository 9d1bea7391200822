#include "company_store.h"

#include "mariadb/mariadb_company_store.h"
#include "sqlite/sqlite_company_store.h"

namespace pontelo::service {

std::unique_ptr<CompanyStore> openCompanyStore(const StoreDatabase &database, const Clock &clock) {
  if (database.location().kind == StoreLocation::Kind::MariaDB)
    return std::make_unique<MariadbCompanyStore>(database, clock);
  return std::make_unique<SqliteCompanyStore>(database, clock);
}

} // namespace pontelo::service

/*
 * Lets the database's engine choose the store implementation, so callers name none.
 */
#include "company_store.h"

namespace pontelo::service {

std::unique_ptr<CompanyStore> openCompanyStore(const StoreDatabase &database, const Clock &clock) {
  return database.engine().companyStore(database, clock);
}

} // namespace pontelo::service

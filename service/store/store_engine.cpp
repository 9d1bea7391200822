/*
 * Picks the engine by the location's kind: MariaDB gets the whole location, anything else opens
 * SQLite in its folder.
 */
#include "store_engine.h"

#include "mariadb/mariadb_engine.h"
#include "sqlite/sqlite_engine.h"
#include "store_location.h"

namespace pontelo::service {

std::unique_ptr<StoreEngine> storeEngineAt(const StoreLocation &location) {
  if (location.kind == StoreLocation::Kind::MariaDB)
    return std::make_unique<MariadbEngine>(location);
  return std::make_unique<SqliteEngine>(location.folder);
}

} // namespace pontelo::service

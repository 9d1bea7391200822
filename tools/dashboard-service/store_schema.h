#pragma once

#include "store_database.h"

namespace pontelo::service {

// Creates the tables of everything the service keeps, or brings older ones up to date; the version
// reached is kept in a table of its own. Two processes starting at once upgrade once.
void upgradeSchema(const StoreConnection &db, StoreLocation::Kind kind);

} // namespace pontelo::service

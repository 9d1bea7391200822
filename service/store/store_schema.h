#pragma once

#include "store_database.h"

namespace pontelo::service {

// Creates the tables of everything the service keeps, or brings older ones up to date; the version
// reached is kept in a table of its own. Two processes starting at once upgrade once.
void upgradeSchema(const StoreConnection &db, const StoreEngine &engine);

// Refuses, before anything is written, a store the service cannot own: one whose schema version
// is newer than the service knows, or a store holding tables but none of the service's (another
// program's). A missing or empty store passes, to be created.
void refuseUnknownSchema(const StoreConnection &db, const StoreEngine &engine);

// The first column of the statement's first row, as a number; 0 when it gave no row.
int readNumber(const StoreConnection &db, const char *statement, const QVariantList &values = {});

} // namespace pontelo::service

#pragma once

#include "store_database.h"

namespace pontelo::service {

// Runs `CALL procedure(values...)` in one round trip, through a statement of the client library's
// own, prepared on the link's first call and kept: Qt's prepared statements on MariaDB send a
// reset before every run, a second round trip. The values are bound as Qt binds them (a text as
// UTF-8, bytes as a blob, a null value or a null text as NULL). Raises StoreError as run() does.
void callInOneTrip(StoreConnection &db, const char *procedure, const QVariantList &values);

} // namespace pontelo::service

#pragma once

#include "schema_step.h"

namespace pontelo::service {

// The schema's versions on Sqlite, oldest first.
const std::vector<SchemaStep> &sqliteSchemaSteps();

} // namespace pontelo::service

#pragma once

#include "schema_step.h"

namespace pontelo::service {

// The schema's versions on MariaDB, oldest first.
const std::vector<SchemaStep> &mariadbSchemaSteps();

} // namespace pontelo::service

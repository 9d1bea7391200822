#pragma once

#include "company_store.h"
#include "route_table.h"
#include "service_options.h"

#include <functional>
#include <vector>

namespace pontelo::service {

// Routes a build adds to the service's own, made once the store is open.
using ExtraRoutes = std::function<std::vector<Route>(const CompanyStore &store)>;

// Opens the store, listens until SIGTERM or SIGINT, and returns the exit code. Raises Error when
// it cannot start.
int runService(const ServiceOptions &options, const ExtraRoutes &extra = {});

// The entry point of a build: parses the arguments and runs, printing why it could not.
int serviceMain(int argc, char **argv, const ExtraRoutes &extra = {});

} // namespace pontelo::service

#pragma once

#include "monitoring_routes.h"
#include "panel_routes.h"
#include "program_routes.h"
#include "route_table.h"
#include "work_queue.h"

#include <vector>

namespace pontelo::service {

// Every route the service answers, in one table, followed by any a test build adds. Pages are
// drawn on their own queue, never on the threads that take the program's posts.
RouteTable serviceRoutes(ProgramRoutes &program, PanelRoutes &panel,
                         const MonitoringRoutes &monitoring, WorkQueue &pages,
                         std::vector<Route> extra);

} // namespace pontelo::service

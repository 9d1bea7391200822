#pragma once

#include "answer_deadlines.h"
#include "monitoring_routes.h"
#include "panel_routes.h"
#include "program_routes.h"
#include "route_table.h"
#include "work_queue.h"

#include <vector>

namespace pontelo::service {

// The queues through which the routes reach the store, each bounded, and the deadlines of their
// answers: the threads that answer the network never wait on the store themselves.
struct StoreQueues {
  WorkQueue &pages;     // pages and the metrics
  WorkQueue &forms;     // the panel's posts, up to their turn for a password hash
  WorkQueue &documents; // the program's documents
  WorkQueue &health;    // the health
  AnswerDeadlines &deadlines;
};

// Every route the service answers, in one table, followed by any a test build adds: a page or an
// endpoint is one row and its handler. Pages are drawn on their own queue, never on the threads
// that take the program's posts.
RouteTable serviceRoutes(ProgramRoutes &program, PanelRoutes &panel,
                         const MonitoringRoutes &monitoring, const StoreQueues &queues,
                         std::vector<Route> extra);

} // namespace pontelo::service

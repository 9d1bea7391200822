#pragma once

#include "shell/termination_watch.h"

namespace pontelo {

// "--once": one manual cycle without a window; exit status 0 when the service accepted the
// document, 1 when not, 128 + the signal's number when a termination signal cut it short.
// "--service": timed cycles without a window until SIGTERM or SIGINT, then status 0. Log lines go
// to standard output as they are appended, and to the log file. "--status": the outcome of the
// last cycles from the status file, with the monitoring plug-ins' exit status (0 OK, 1 one or two
// failures, 2 three or more or a success overdue, 3 no cycle yet). Returns -1 when the arguments
// ask for none of these.
int runHeadless(int argc, char **argv, TerminationWatch &watch);

} // namespace pontelo

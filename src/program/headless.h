#pragma once

#include "program/command_line.h"
#include "program/termination_watch.h"

namespace pontelo {

// Neither 1 (no document accepted) nor 2 (the usage error of command-line programs).
inline constexpr int kDegradedStatus = 3;

// "--once": one manual cycle without a window; exit status 0 when the service accepted the
// document and every job did its work, kDegradedStatus when it accepted the document while a job
// failed, 1 when it did not, 128 + the signal's number when a termination signal cut it short.
// "--service": timed cycles without a window until SIGTERM or SIGINT, then status 0. Log lines go
// to standard output as they are appended, and to the log file. "--status": the outcome of the
// last cycles from the status file, with the monitoring plug-ins' exit status (0 OK, 1 one or two
// failures or a job that failed, 2 three or more or a success overdue, 3 no cycle yet or a status
// that cannot be trusted).
int runHeadless(RunMode mode, int argc, char **argv, TerminationWatch &watch);

} // namespace pontelo

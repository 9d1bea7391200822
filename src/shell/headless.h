#pragma once

#include "shell/termination_watch.h"

namespace pontelo {

// "--once": one manual cycle without a window; exit status 0 when the service accepted the
// document, 1 when not, 128 + the signal's number when a termination signal cut it short.
// "--service": timed cycles without a window until SIGTERM or SIGINT, then status 0. Log lines go
// to standard output as they are appended. Returns -1 when the arguments ask for neither.
int runHeadless(int argc, char **argv, TerminationWatch &watch);

} // namespace pontelo

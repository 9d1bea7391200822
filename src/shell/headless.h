#pragma once

namespace pontelo {

// "--once": one manual cycle without a window; exit status 0 when the service accepted the
// document. "--service": timed cycles without a window until SIGTERM or SIGINT. Log lines go to
// standard output as they are appended. Returns -1 when the arguments ask for neither.
int runHeadless(int argc, char **argv);

} // namespace pontelo

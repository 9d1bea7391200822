#pragma once

namespace pontelo::service {

// Names the process's time zone once, before any thread starts, when the environment names none:
// without TZ, glibc checks /etc/localtime again on every local-time conversion, dozens of times
// per page. The zone is the system's own, so the log's times stay as they were.
void nameProcessZone();

} // namespace pontelo::service

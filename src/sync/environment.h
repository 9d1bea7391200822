#pragma once

#include "common/clock.h"
#include "common/stop_request.h"
#include "platform/platform.h"
#include "settings/program_folders.h"

namespace pontelo {

// What the core works with from the program around it, whatever the front-end.
struct Environment {
  ProgramFolders folders; // Banco.ini and app.ini; the defaults file
  QString executablePath; // its version, and what the restart and the start with the system start
  QString stateFolder;    // the log file and the status of the cycles
  Platform &platform;
  const Clock &clock;
  const StopRequest &stop; // set when the program is asked to end: work in flight gives up
};

} // namespace pontelo

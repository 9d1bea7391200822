#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "common/stop_request.h"
#include "platform/platform.h"
#include "settings/program_folders.h"
#include "sync/cycle_jobs.h"

namespace pontelo {

// What the core works with from the program around it, whatever the front-end.
struct Environment {
  ProgramFolders folders; // Banco.ini and app.ini; the defaults file
  QString executablePath; // what the start with the system starts
  Platform &platform;
  const Clock &clock;
  LogPane &log;
  const StopRequest &stop; // set when the program is asked to end: work in flight gives up
  CycleOutcomes &outcomes; // the health of the cycles
};

} // namespace pontelo

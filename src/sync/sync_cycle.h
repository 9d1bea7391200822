#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "common/message_timer.h"
#include "common/principal_values.h"
#include "common/stop_request.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "sync/cycle_jobs.h"
#include "sync/environment.h"
#include "sync/front_end.h"

namespace pontelo {

// How a manual cycle ended.
enum class ManualResult {
  Skipped,  // another cycle was running
  Offline,  // no internet connection: nothing ran
  Accepted, // the service accepted the document
  NotSent,  // the document was not built, not posted or refused
};

// What a manual cycle does with the local database once its document is built: kept until the
// cycle ends, when every cycle closes it, or, by a process that ends after the cycle, let go before
// the post, which then runs without the engine's memory.
enum class LocalDatabaseAfterDocument { Kept, Released };

// The manual and timed synchronisation cycles, the re-send, and switching automatic
// synchronisation on and off. Options are read when the cycle reaches them. Each cycle first opens
// the local database, closed since the last one or lost, closes it when it ends, and gives up
// between steps once the program is asked to end.
class SyncCycle final {
public:
  // The log, the outcomes and the timer are the agent's: the log reaches the front-end and the
  // file, the outcomes the health.
  SyncCycle(CycleJobs &jobs, FrontEnd &frontEnd, Options &options, PrincipalValues &values,
            const Environment &environment, LogPane &log, CycleOutcomes &outcomes,
            TimerSwitch &timeGo);

  // The manual cycle. Its outcome is reported even when an error leaves it, and the error goes on.
  ManualResult runManual(LocalDatabaseAfterDocument after = LocalDatabaseAfterDocument::Kept);
  // The timed cycle. The timer is re-armed and the outcome reported whatever raised.
  void runTimed();
  void resend(); // posts the document shown, as it is shown
  void switchOn();
  void switchOff();

  bool running() const { return running_; }

private:
  // Runs the cycle's steps; true when the service accepted the document. An error that leaves
  // them is reported as the cycle's failure before it goes on to the front-end.
  bool reportedRun(CycleKind kind, const QString &failed, LocalDatabaseAfterDocument after);
  // A closed or lost connection is opened again; false (logged) when it cannot be.
  bool localDatabaseReady();
  // Steps shared by both cycles after the checks; true only when the service accepted a document.
  bool runJobsAndUpload(bool timed, LocalDatabaseAfterDocument after);
  void runMirrorJobs(bool timed);
  void run(MirrorJob job);
  // Keeps the failure of a job that did not do its work, for the cycle's outcome.
  void note(const QString &job, const JobResult &result);
  // Both stock boxes ticked: the message, both unticked, the timer disabled (a timed cycle
  // re-arms it at its end).
  void stockConflict();
  void InsereAcerto();

  CycleJobs &jobs_;
  FrontEnd &frontEnd_;
  Options &options_;
  PrincipalValues &values_;
  Platform &platform_;
  const Clock &clock_;
  LogPane &log_;
  const StopRequest &stop_;
  CycleOutcomes &outcomes_;
  TimerSwitch &timeGo_;
  bool running_ = false;
  QList<JobFailure> failures_; // of the cycle that runs
};

} // namespace pontelo

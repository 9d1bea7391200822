#pragma once

#include "common/clock.h"
#include "common/controls.h"
#include "common/dialogs.h"
#include "common/log.h"
#include "common/principal.h"
#include "platform/platform.h"
#include "sync/cycle_jobs.h"

namespace pontelo {

// The manual and timed synchronisation cycles, the re-send, and switching automatic
// synchronisation on and off. Options are read from the controls when the cycle reaches them.
class SyncCycle final {
public:
  SyncCycle(CycleJobs &jobs, CycleHost &host, Controls &controls, Platform &platform,
            const Clock &clock, LogPane &log, Dialogs &dialogs, PrincipalValues &values);

  bool cxBtn_syncClick(); // the manual cycle; true when the document was accepted
  void TimeGoTimer();     // the timed cycle
  void Label3Click();     // the re-send of the document last shown
  void btn_ligarClick();
  void btnDesligarClick();

  bool running() const { return running_; }

private:
  bool internetConnected();
  // Steps shared by both cycles after the checks; returns the upload's result.
  bool runJobsAndUpload(bool timed);
  // Both stock boxes ticked: the message, both unticked, the timer stopped.
  void stockConflict();
  void InsereAcerto();

  CycleJobs &jobs_;
  CycleHost &host_;
  Controls &controls_;
  Platform &platform_;
  const Clock &clock_;
  LogPane &log_;
  Dialogs &dialogs_;
  PrincipalValues &values_;
  quint32 flags_ = 0; // connection-state flags of the internet check; never read
  bool running_ = false;
};

} // namespace pontelo

#pragma once

#include "common/dialogs.h"
#include "common/log.h"

#include <QString>

namespace pontelo {

// What the core needs of the program around it, the window or the run without one: it shows and
// asks, and decides nothing. As a log pane it is where the log's lines are shown (the pane or
// standard output). What a front-end without a window has no use for does nothing unless given.
class FrontEnd : public Dialogs, public LogPane {
public:
  virtual void mensagens(const QString &) {} // tray notification
  // After a person switched automatic synchronisation off: a new copy that can take the
  // single-instance lock, if asked for, and the end of this one once the current event is done.
  virtual void restart() {}
  virtual void closeMainWindow() {}
  // Whether a person is there to be asked: without a window nothing is switched off or saved.
  virtual bool hasWindow() const = 0;
  // The local database was opened again after start-up and the app parameters were read again;
  // whatever else the front-end shows from it is read here.
  virtual void localDatabaseReopened() {}
  // The document a cycle built, shown where a person may read and edit it; the re-send, which only
  // a person asks for, posts what is shown.
  virtual void showDocument(const QString &) {}
  virtual QString shownDocument() const { return {}; }
  // Automatic synchronisation was switched on: the switch shows "DESLIGAR".
  virtual void showSwitchedOn() {}
};

} // namespace pontelo

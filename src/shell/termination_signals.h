#pragma once

class QWidget;

namespace pontelo {

// A request from the system to end (SIGTERM at logout or shutdown, SIGINT) closes the main window,
// which ends the program the usual way.
//
// The signals are blocked first thing, before any thread starts, so that every thread inherits the
// block: neither the database client's own handlers nor an interrupted wait in one of its threads
// ever sees them. They are then read on the user-interface thread.
void blockTerminationSignals();
void closeOnTerminationSignals(QWidget &mainWindow);

} // namespace pontelo

#pragma once

#include <functional>

class QObject;

namespace pontelo {

// A request from the system to end (SIGTERM at logout or shutdown, SIGINT) runs an action on the
// user-interface thread; the window closes itself with it, which ends the program the usual way.
//
// The signals are blocked first thing, before any thread starts, so that every thread inherits the
// block: neither the database client's own handlers nor an interrupted wait in one of its threads
// ever sees them. They are then read by the event loop, as long as context lives.
void blockTerminationSignals();
void whenAskedToEnd(QObject &context, std::function<void()> action);

} // namespace pontelo

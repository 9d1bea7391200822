#pragma once

#include <QString>

namespace pontelo {

// Where the program keeps what it learns while it runs (its log and the outcome of its cycles):
// $XDG_STATE_HOME/pontelo, else ~/.local/state/pontelo; on Windows %LOCALAPPDATA%\Pontelo.
QString stateFolder();

// The log file and the status of the cycles in a state folder.
QString logFileIn(const QString &folder);
QString statusFileIn(const QString &folder);

} // namespace pontelo

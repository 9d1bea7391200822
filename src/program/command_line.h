#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace pontelo {

enum class RunMode { Tray, Once, Service, Status };

// The program's answer without running: usage, version, or a usage error.
struct CommandLineAnswer {
  int exitStatus = 0;
  QString standardOutput;
  QString standardError;
};

// Reads the arguments (without the program's name) before anything needs a display or a database.
// Qt's own options (-platform, -style, ...) pass, with their values, to the window. --help and
// --version answer with status 0; an unknown option, a second mode or a Qt option without its
// value answer with the usage error status 2, or 3 with --status, as monitoring plug-ins answer a
// usage error with UNKNOWN.
std::variant<RunMode, CommandLineAnswer> parseCommandLine(const QStringList &arguments);

} // namespace pontelo

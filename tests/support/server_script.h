#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace pontelo::test {

// Runs one of the project's server scripts (scripts/NAME) with an action (start, stop) on its
// folder: its standard output, or nothing after a failure the test has been told of.
std::optional<QString>
runServerScript(const QString &name, const QString &action, const QString &folder,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Kills the server whose pid file is given at once and waits until its process is gone.
void killServer(const QString &pidFile);

} // namespace pontelo::test

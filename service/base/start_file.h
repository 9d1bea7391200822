#pragma once

#include <QString>

namespace pontelo::service {

// A file the service cannot use at start, in the form of every such message (as the start-up
// checks of startup_files.h give them): the file, the reason (the system's own words when the
// system refused), what to check and the option that names the file.
QString startFileProblem(const QString &path, const QString &reason, const char *option);

} // namespace pontelo::service

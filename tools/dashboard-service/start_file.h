#pragma once

#include <QString>

namespace pontelo::service {

// A file the service cannot use at start, in the one form of every such message: the file, the
// reason (the system's own words when the system refused), the option that names the file.
QString startFileProblem(const QString &path, const QString &reason, const char *option);

} // namespace pontelo::service

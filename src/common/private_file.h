#pragma once

#include <QString>
#include <optional>

namespace pontelo {

// Why a secret (a password file, a TLS key, the installation's key) is not private: users outside
// the file's owner and group may read it, once links are followed. The reason names the file's
// mode and the command that fixes it; none when only owner and group may read it (the package's
// root:group files with mode 0640 pass) or the file cannot be looked at. On Windows, whose files
// carry no such mode, none.
std::optional<QString> exposedSecret(const QString &path);

} // namespace pontelo

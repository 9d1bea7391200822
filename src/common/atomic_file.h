#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace pontelo {

// Replaces a file's whole contents so that a crash or a full disk leaves either the old bytes or
// the new ones, never a mix or an empty file: the new bytes go to a file of their own beside the
// target, reach the disk, and only then take the target's name. The target keeps its permission
// bits; a link keeps pointing where it did; a new target gets newFilePermissions when given, else
// the usual ones less the umask. A read-only target is refused.
// Raises Error naming the file and the system's reason; the old file is then as it was and no
// temporary file is left.
void replaceFileContents(const QString &path, const QByteArray &bytes,
                         std::optional<QFileDevice::Permissions> newFilePermissions = {});

} // namespace pontelo

#pragma once

#include <QString>

namespace pontelo::service {

// What the service needs from the file system before it listens, each checked at start so that a
// mistake names the file, the system's reason and the option that sets it.

// Makes the data folder when missing; raises Error when it cannot be made or written.
void requireDataFolder(const QString &folder);
// Raises Error when the file cannot be opened for reading. `what` names the file for a person.
void requireReadableFile(const QString &path, const QString &what, const QString &option);

} // namespace pontelo::service

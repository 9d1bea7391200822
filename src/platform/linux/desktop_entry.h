#pragma once

#include <QString>

namespace pontelo {

// The text of a desktop entry that starts the program at target in workingFolder, with the keys
// desktop sessions read to start it after the panel and its tray.
QString autostartDesktopEntry(const QString &name, const QString &target,
                              const QString &workingFolder);

} // namespace pontelo

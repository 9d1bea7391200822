#pragma once

#include "platform/platform.h"

namespace pontelo {

// Registers (iniciar = true) or removes the start with the system for the executable at
// executablePath: a Startup-folder shortcut on "Windows 10" systems, the Run value elsewhere. The
// two registrations never touch each other. Raises Error when the Run value can't be written.
void InciarComWindows(Platform &platform, bool iniciar, const QString &executablePath);

// The shortcut path, built from fixed pieces and the user name; never looked up from the system.
QString startupShortcutPath(const QString &userName);

} // namespace pontelo

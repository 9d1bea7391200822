#pragma once

#include "platform/platform.h"

namespace pontelo {

// Registers (iniciar = true) or removes the start with the system for the executable at
// executablePath: a Startup-folder shortcut on "Windows 10" systems, the Run value elsewhere.
void InciarComWindows(Platform &platform, bool iniciar, const QString &executablePath);

// The shortcut path, built from fixed pieces and the user name.
QString startupShortcutPath(const QString &userName);

} // namespace pontelo

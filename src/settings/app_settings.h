#pragma once

#include "common/controls.h"
#include "common/principal.h"
#include "settings/defaults.h"

#include <functional>

namespace pontelo {

// The two settings no field shows; they change only by editing app.ini.
struct Passwords {
  QString senhaConfig; // unlock code of the settings lock
  QString senhaPainel; // initial web-panel password of the company registration
};

// Loads app.ini into the values and the controls.
Passwords abreConfig(const QString &iniPath, const Defaults &defaults, Controls &controls,
                     PrincipalValues &values);

// Saves the controls into app.ini with "ligado" S or N, then applies the start with the system.
// A refused write raises Error naming the file and skips everything after it.
void salvaConfiguracoes(const QString &iniPath, bool ligado, const Defaults &defaults,
                        Controls &controls, const std::function<void(bool)> &inciarComWindows);

} // namespace pontelo

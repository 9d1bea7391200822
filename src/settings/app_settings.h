#pragma once

#include "common/principal_values.h"
#include "settings/defaults.h"
#include "settings/options.h"

#include <functional>

namespace pontelo {

// The two settings no field shows; they change only by editing app.ini.
struct Passwords {
  QString senhaConfig; // unlock code of the settings lock
  QString senhaPainel; // initial web-panel password of the company registration
};

// Loads app.ini into the options, and "ligado" and "tempo" into the values.
Passwords abreConfig(const QString &iniPath, const Defaults &defaults, Options &options,
                     PrincipalValues &values);

// Saves the options into app.ini with "ligado" S or N, then applies the start with the system.
// A refused write raises Error naming the file and skips everything after it.
void salvaConfiguracoes(const QString &iniPath, bool ligado, const Defaults &defaults,
                        Options &options, const std::function<void(bool)> &inciarComWindows);

} // namespace pontelo

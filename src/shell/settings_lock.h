#pragma once

#include "common/controls.h"

#include <QString>

namespace pontelo {

// The settings lock, a matter of what the window lets a person touch: the typed text unlocks
// exactly when it equals the unlock code; the options the lock guards (settings/option_table.h)
// and the registration's button and labels are enabled or shown, or disabled or hidden again.
void editSenhaChange(Controls &controls, const QString &typed, const QString &unlockCode);

} // namespace pontelo

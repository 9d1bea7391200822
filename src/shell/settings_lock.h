#pragma once

#include "settings/option_table.h"

#include <QString>
#include <QWidget>
#include <span>

namespace pontelo {

// A widget the settings lock guards, and what unlocking does to it.
struct Guarded {
  QWidget *widget;
  Lock lock;
};

// The settings lock, a matter of what the window lets a person touch: the typed text unlocks
// exactly when it equals the unlock code; the guarded widgets are enabled or shown, or disabled
// or hidden again.
void editSenhaChange(std::span<const Guarded> guarded, const QString &typed,
                     const QString &unlockCode);

} // namespace pontelo

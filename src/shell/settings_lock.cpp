#include "shell/settings_lock.h"

namespace pontelo {

void editSenhaChange(std::span<const Guarded> guarded, const QString &typed,
                     const QString &unlockCode) {
  // An empty code (a blank senhaConfig in app.ini) never unlocks.
  const bool unlocked = !unlockCode.isEmpty() && typed == unlockCode;
  for (const auto &[widget, lock] : guarded) {
    if (lock == Lock::Enable)
      widget->setEnabled(unlocked);
    else if (lock == Lock::Show)
      widget->setVisible(unlocked);
  }
}

} // namespace pontelo

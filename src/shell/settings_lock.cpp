#include "shell/settings_lock.h"

#include "settings/option_table.h"

#include <array>
#include <utility>

namespace pontelo {
namespace {

// Controls the lock changes besides the options' own, in the order they change.
constexpr std::array<std::pair<Control, Lock>, 3> kLockedBesides{{
    {Control::cxButton_enviar_empresa, Lock::Enable},
    {Control::Label4, Lock::Show},
    {Control::lb_api, Lock::Show},
}};

void apply(Controls &controls, Control control, Lock lock, bool unlocked) {
  if (lock == Lock::Enable)
    controls.setEnabled(control, unlocked);
  else if (lock == Lock::Show)
    controls.setVisible(control, unlocked);
}

} // namespace

void editSenhaChange(Controls &controls, const QString &typed, const QString &unlockCode) {
  // An empty code (a blank senhaConfig in app.ini) never unlocks.
  const bool unlocked = !unlockCode.isEmpty() && typed == unlockCode;
  for (const auto &[control, lock] : kLockedBesides)
    apply(controls, control, lock, unlocked);
  for (const OptionSpec &option : optionTable())
    apply(controls, option.control, option.lock, unlocked);
}

} // namespace pontelo

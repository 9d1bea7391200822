#include "settings/options.h"

namespace pontelo {

Options::Options() {
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    texts_[i] = optionTable()[i].textFallback;
    switches_[i] = optionTable()[i].switchFallback;
  }
}

// An unchanged value tells nobody: a widget that shows it would only echo it back.
void Options::set(TextOption option, const QString &value) {
  if (texts_[option.index] == value)
    return;
  texts_[option.index] = value;
  changed(option.index);
}

void Options::set(SwitchOption option, bool value) {
  if (switches_[option.index] == value)
    return;
  switches_[option.index] = value;
  changed(option.index);
}

void Options::changed(std::size_t index) const {
  if (listener_)
    listener_(index);
}

} // namespace pontelo

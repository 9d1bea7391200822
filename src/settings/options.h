#pragma once

#include "settings/option_table.h"

#include <QString>
#include <array>
#include <functional>

namespace pontelo {

// The options as they stand right now: loaded from app.ini, changed by a person the moment they
// change a widget, and read by each job when the cycle reaches it. Texts are kept as typed; a job
// that needs a number parses it and fails when it is none.
class Options final {
public:
  Options(); // every option as a missing key reads

  QString operator[](TextOption option) const { return texts_[option.index]; }
  bool operator[](SwitchOption option) const { return switches_[option.index]; }
  void set(TextOption option, const QString &value);
  void set(SwitchOption option, bool value);

  // Told of each change, with the option's index in the table: the window shows it.
  void onChange(std::function<void(std::size_t index)> listener) {
    listener_ = std::move(listener);
  }

private:
  void changed(std::size_t index) const;

  std::array<QString, kOptionCount> texts_;
  std::array<bool, kOptionCount> switches_{};
  std::function<void(std::size_t)> listener_;
};

} // namespace pontelo

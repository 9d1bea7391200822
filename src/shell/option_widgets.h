#pragma once

#include "settings/option_table.h"
#include "settings/options.h"
#include "shell/settings_lock.h"

#include <QList>
#include <array>

class QCheckBox;
class QLineEdit;
class QObject;

namespace pontelo {

// The options' page: the widget that shows each option. A person's change goes into the options
// the moment it is made, and a change the core makes shows in the widget.
class OptionWidgets final {
public:
  // The widget that shows an option; a box only jobs read needs no member of its own.
  QCheckBox *bind(SwitchOption option, QCheckBox *box);
  QLineEdit *bind(TextOption option, QLineEdit *edit);

  // Once every option has its widget: each shows its option and passes a person's changes on,
  // for as long as `context` lives. Gives each widget with what the settings lock does to it.
  QList<Guarded> connect(Options &options, QObject *context);
  // Shows the option's value in its widget, if it has one yet.
  void show(const Options &options, std::size_t index);

private:
  std::array<QCheckBox *, kOptionCount> boxes_{};
  std::array<QLineEdit *, kOptionCount> edits_{};
};

} // namespace pontelo

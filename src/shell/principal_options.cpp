// The options' widgets: what a person changes goes into the agent's options at once, and what the
// core changes shows.
#include "shell/Principal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pontelo {

// The index must be the option's position in optionTable(), because connectOptions() and
// showOption() find the box by it. Binding a second box to the same option replaces the first.
QCheckBox *TForm1::bind(SwitchOption option, QCheckBox *box) {
  optionBoxes_[option.index] = box;
  return box;
}

QLineEdit *TForm1::bind(TextOption option, QLineEdit *edit) {
  optionEdits_[option.index] = edit;
  return edit;
}

void TForm1::designOptions() {
  Options &options = agent_->options();
  options.set(option::tempo, QStringLiteral("10"));
  options.set(option::api, defaults().dashboardAddress);
  options.set(option::api2, defaults().registrationAddress);
  // Registered last, so setting the defaults above does not call showOption().
  options.onChange([this](std::size_t index) { showOption(index); });
}

void TForm1::connectOptions() {
  Options &options = agent_->options();
  // These three have no option of their own, so their locks are named here and the loop adds the
  // rest.
  guarded_ = {{cxButton_enviar_empresa, Lock::Enable}, {Label4, Lock::Show}, {lb_api, Lock::Show}};
  const auto table = optionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Shown before the signal is connected, so filling the control does not write the value back.
    showOption(i);
    QWidget *shown = nullptr;
    if (QCheckBox *box = optionBoxes_[i]) {
      connect(box, &QCheckBox::toggled, this,
              [&options, i](bool ticked) { options.set(SwitchOption{i}, ticked); });
      shown = box;
    } else if (QLineEdit *edit = optionEdits_[i]) {
      // Every change, typed or set: the jobs read what the field holds.
      connect(edit, &QLineEdit::textChanged, this,
              [&options, i](const QString &text) { options.set(TextOption{i}, text); });
      shown = edit;
    }
    // Stops, with the option's name, when no tab bound a control to it.
    Q_ASSERT_X(shown != nullptr, "TForm1::connectOptions", table[i].name);
    guarded_.append({shown, table[i].lock});
  }
}

// The round trip between option and control ends here: setting a value the control already holds
// emits no change signal.
void TForm1::showOption(std::size_t index) {
  if (QCheckBox *box = optionBoxes_[index])
    box->setChecked(options()[SwitchOption{index}]);
  else if (QLineEdit *edit = optionEdits_[index])
    edit->setText(options()[TextOption{index}]);
}

} // namespace pontelo

#include "shell/option_widgets.h"

#include <QCheckBox>
#include <QLineEdit>

namespace pontelo {

QCheckBox *OptionWidgets::bind(SwitchOption option, QCheckBox *box) {
  boxes_[option.index] = box;
  return box;
}

QLineEdit *OptionWidgets::bind(TextOption option, QLineEdit *edit) {
  edits_[option.index] = edit;
  return edit;
}

QList<Guarded> OptionWidgets::connect(Options &options, QObject *context) {
  QList<Guarded> guarded;
  const auto table = optionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    show(options, i);
    QWidget *shown = nullptr;
    if (QCheckBox *box = boxes_[i]) {
      QObject::connect(box, &QCheckBox::toggled, context,
                       [&options, i](bool ticked) { options.set(SwitchOption{i}, ticked); });
      shown = box;
    } else if (QLineEdit *edit = edits_[i]) {
      // Every change, typed or set: the jobs read what the field holds.
      QObject::connect(edit, &QLineEdit::textChanged, context,
                       [&options, i](const QString &text) { options.set(TextOption{i}, text); });
      shown = edit;
    }
    Q_ASSERT_X(shown != nullptr, "OptionWidgets::connect", table[i].name);
    guarded.append({shown, table[i].lock});
  }
  return guarded;
}

void OptionWidgets::show(const Options &options, std::size_t index) {
  if (QCheckBox *box = boxes_[index])
    box->setChecked(options[SwitchOption{index}]);
  else if (QLineEdit *edit = edits_[index])
    edit->setText(options[TextOption{index}]);
}

} // namespace pontelo

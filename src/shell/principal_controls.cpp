// The window's controls as the jobs see them.
#include "shell/Principal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pontelo {

// The controls the window's own code also works with by name.
void TForm1::bindNamedControls() {
  // The pairs copy the member pointers as they are now, so the layout must have created these
  // controls before this runs.
  const std::pair<Control, QWidget *> named[] = {
      {Control::chkIniciarWindows, chkIniciarWindows},
      {Control::chk_notificacao, chk_notificacao},
      {Control::edt_api, edt_api},
      {Control::lb_api, lb_api},
      {Control::pnEmail, pnEmail},
      {Control::editMinutos, editMinutos},
      {Control::edt_api2, edt_api2},
      {Control::Label4, Label4},
      {Control::editSenha, editSenha},
      {Control::cxButton_enviar_empresa, cxButton_enviar_empresa},
      {Control::btn_ligar, btn_ligar},
      {Control::btnDesligar, btnDesligar},
      {Control::Memo1, Memo1},
      {Control::DBEdit_fantasia, DBEdit_fantasia},
      {Control::DBEdit_razao, DBEdit_razao},
      {Control::DBEdit_cnpj, DBEdit_cnpj},
      {Control::DBEdit_responsavel, DBEdit_responsavel},
      {Control::DBEdit_email, DBEdit_email},
  };
  for (const auto &[control, w] : named)
    bind(control, w);
}

QWidget *TForm1::widget(Control control) const {
  // A control that was never bound comes back as null, which the assertion catches in builds that
  // keep Qt's assertions.
  QWidget *w = widgets_.value(control);
  Q_ASSERT_X(w != nullptr, "TForm1::widget", "a control the layout never made");
  return w;
}

// Check boxes and push buttons both pass through their common base class; a control of another
// kind reads as unchecked.
bool TForm1::checked(Control control) const {
  const auto *button = qobject_cast<const QAbstractButton *>(widget(control));
  return button != nullptr && button->isChecked();
}

// Does nothing for a control that is not a button. For a box tied to an option, a real change
// emits toggled, so the option follows.
void TForm1::setChecked(Control control, bool value) {
  if (auto *button = qobject_cast<QAbstractButton *>(widget(control)))
    button->setChecked(value);
}

// Tries the kinds of widget in turn: fields give their content, labels and buttons their caption,
// and anything else an empty string.
QString TForm1::text(Control control) const {
  const QWidget *w = widget(control);
  if (const auto *edit = qobject_cast<const QLineEdit *>(w))
    return edit->text();
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
    return memo->toPlainText();
  if (const auto *label = qobject_cast<const QLabel *>(w))
    return label->text();
  if (const auto *button = qobject_cast<const QAbstractButton *>(w))
    return button->text();
  return {};
}

// For a field tied to an option, a text that differs emits textChanged, which stores it in the
// options as typing would.
void TForm1::setText(Control control, const QString &value) {
  QWidget *w = widget(control);
  if (auto *edit = qobject_cast<QLineEdit *>(w))
    edit->setText(value);
  else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
    memo->setPlainText(value);
  else if (auto *label = qobject_cast<QLabel *>(w))
    label->setText(value);
  else if (auto *button = qobject_cast<QAbstractButton *>(w))
    button->setText(value);
}

// Also false while a parent is disabled, whereas visible() looks at the control's own switch
// alone.
bool TForm1::enabled(Control control) const {
  return widget(control)->isEnabled();
}

void TForm1::setEnabled(Control control, bool value) {
  widget(control)->setEnabled(value);
}

// A control's own shown/hidden switch, whether or not the window itself is shown right now.
bool TForm1::visible(Control control) const {
  return !widget(control)->isHidden();
}

// Unlike the window's setVisible(bool), this builds nothing: it needs a control that is already
// bound.
void TForm1::setVisible(Control control, bool value) {
  widget(control)->setVisible(value);
}

} // namespace pontelo

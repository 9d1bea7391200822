// The window's controls as the jobs see them.
#include "shell/Principal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pontelo {

QWidget *TForm1::widget(Control control) const {
  switch (control) {
  case Control::chkIniciarWindows:
    return chkIniciarWindows;
  case Control::chk_notificacao:
    return chk_notificacao;
  case Control::chkSincVendas:
    return chkSincVendas;
  case Control::chkSincNFe:
    return chkSincNFe;
  case Control::chkVendasApp:
    return chkVendasApp;
  case Control::chkPagareReceber:
    return chkPagareReceber;
  case Control::chkEstoqueUn:
    return chkEstoqueUn;
  case Control::chkEstoqueGeral:
    return chkEstoqueGeral;
  case Control::chkQualidade:
    return chkQualidade;
  case Control::edt_api:
    return edt_api;
  case Control::lb_api:
    return lb_api;
  case Control::pnEmail:
    return pnEmail;
  case Control::editMinutos:
    return editMinutos;
  case Control::edt_api2:
    return edt_api2;
  case Control::Label4:
    return Label4;
  case Control::editSenha:
    return editSenha;
  case Control::cxButton_enviar_empresa:
    return cxButton_enviar_empresa;
  case Control::btn_ligar:
    return btn_ligar;
  case Control::btnDesligar:
    return btnDesligar;
  case Control::Memo1:
    return Memo1;
  case Control::DBEdit_fantasia:
    return DBEdit_fantasia;
  case Control::DBEdit_razao:
    return DBEdit_razao;
  case Control::DBEdit_cnpj:
    return DBEdit_cnpj;
  case Control::DBEdit_responsavel:
    return DBEdit_responsavel;
  case Control::DBEdit_email:
    return DBEdit_email;
  }
  Q_UNREACHABLE();
}

bool TForm1::checked(Control control) const {
  const auto *button = qobject_cast<const QAbstractButton *>(widget(control));
  return button != nullptr && button->isChecked();
}

void TForm1::setChecked(Control control, bool value) {
  if (auto *button = qobject_cast<QAbstractButton *>(widget(control)))
    button->setChecked(value);
}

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

void TForm1::setVisible(Control control, bool value) {
  widget(control)->setVisible(value);
}

} // namespace pontelo

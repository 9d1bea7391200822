#pragma once

#include <QHash>
#include <QString>

namespace pontelo {

// The main window's controls that jobs read or change, named as on the window. Jobs never keep a
// copy of a setting: they ask the control at the moment they run.
enum class Control {
  chkIniciarWindows,
  chk_notificacao,
  chkSincVendas,
  chkSincNFe,
  chkVendasApp,
  chkPagareReceber,
  chkEstoqueUn,
  chkEstoqueGeral,
  chkQualidade,
  edt_api,
  lb_api,
  pnEmail,
  editMinutos,
  edt_api2,
  Label4,
  editSenha,
  cxButton_enviar_empresa,
  btn_ligar,
  btnDesligar,
  Memo1,
  DBEdit_fantasia,
  DBEdit_razao,
  DBEdit_cnpj,
  DBEdit_responsavel,
  DBEdit_email,
};

class Controls {
public:
  virtual ~Controls() = default;
  virtual bool checked(Control control) const = 0;
  virtual void setChecked(Control control, bool value) = 0;
  virtual QString text(Control control) const = 0;
  virtual void setText(Control control, const QString &value) = 0;
  virtual bool enabled(Control control) const = 0;
  virtual void setEnabled(Control control, bool value) = 0;
  virtual bool visible(Control control) const = 0;
  virtual void setVisible(Control control, bool value) = 0;
};

// Controls without a window: the headless runs and the tests.
class MemoryControls final : public Controls {
public:
  bool checked(Control c) const override { return checked_.value(c); }
  void setChecked(Control c, bool v) override { checked_[c] = v; }
  QString text(Control c) const override { return text_.value(c); }
  void setText(Control c, const QString &v) override { text_[c] = v; }
  bool enabled(Control c) const override { return enabled_.value(c); }
  void setEnabled(Control c, bool v) override { enabled_[c] = v; }
  bool visible(Control c) const override { return visible_.value(c); }
  void setVisible(Control c, bool v) override { visible_[c] = v; }

private:
  QHash<Control, bool> checked_, enabled_, visible_;
  QHash<Control, QString> text_;
};

} // namespace pontelo

#include "settings/app_settings.h"

#include "settings/ini_file.h"

#include <array>
#include <utility>

namespace pontelo {
namespace {

const QString kSection = QStringLiteral("config");

// Boolean keys in load and save order. The loader reads "VendasApp" and the saver writes
// "VendasAPP": one key, since names compare without case.
struct BoolKey {
  const char *readKey;
  const char *writeKey;
  Control box;
};
constexpr std::array kBoolKeys{
    BoolKey{"inciarwindows", "inciarwindows", Control::chkIniciarWindows},
    BoolKey{"SincVendas", "SincVendas", Control::chkSincVendas},
    BoolKey{"SincNFe", "SincNFe", Control::chkSincNFe},
    BoolKey{"notificacao", "notificacao", Control::chk_notificacao},
    BoolKey{"VendasApp", "VendasAPP", Control::chkVendasApp},
    BoolKey{"PagareReceber", "PagareReceber", Control::chkPagareReceber},
    BoolKey{"Estoque_UND", "Estoque_UND", Control::chkEstoqueUn},
    BoolKey{"Estoque_GERAL", "Estoque_GERAL", Control::chkEstoqueGeral},
};

// Controls the lock enables (or shows), in the order they change.
enum class Action { Enable, Show };
constexpr std::array<std::pair<Control, Action>, 14> kLocked{{
    {Control::cxButton_enviar_empresa, Action::Enable},
    {Control::edt_api2, Action::Show},
    {Control::Label4, Action::Show},
    {Control::edt_api, Action::Show},
    {Control::lb_api, Action::Show},
    {Control::chkSincNFe, Action::Enable},
    {Control::chk_notificacao, Action::Enable},
    {Control::chkSincVendas, Action::Enable},
    {Control::chkIniciarWindows, Action::Enable},
    {Control::editMinutos, Action::Enable},
    {Control::chkVendasApp, Action::Enable},
    {Control::chkPagareReceber, Action::Enable},
    {Control::chkEstoqueUn, Action::Enable},
    {Control::chkEstoqueGeral, Action::Enable},
}};

} // namespace

Passwords abreConfig(const QString &iniPath, const Defaults &defaults, Controls &controls,
                     PrincipalValues &values) {
  const IniFile ini(iniPath);
  const auto text = [&](const char *key) {
    return ini.readString(kSection, QLatin1String(key), {});
  };
  values.email = text("email");
  values.ligado = text("ligado") == u"S";
  values.tempo = text("tempo");
  values.api = text("api");
  values.api2 = text("api2");

  controls.setText(Control::editMinutos, values.tempo);
  controls.setText(Control::pnEmail, values.email);
  controls.setText(Control::edt_api, values.api);
  controls.setText(Control::edt_api2, values.api2);

  for (const BoolKey &key : kBoolKeys)
    controls.setChecked(key.box, ini.readBool(kSection, QLatin1String(key.readKey), false));

  return Passwords{
      .senhaConfig = ini.readString(kSection, QStringLiteral("senhaConfig"), defaults.unlockCode),
      .senhaPainel =
          ini.readString(kSection, QStringLiteral("senhaPainel"), defaults.panelPassword),
  };
}

void salvaConfiguracoes(const QString &iniPath, bool ligado, const Defaults &defaults,
                        Controls &controls, const std::function<void(bool)> &inciarComWindows) {
  IniFile ini(iniPath);
  ini.writeString(kSection, QStringLiteral("ligado"),
                  ligado ? QStringLiteral("S") : QStringLiteral("N"));
  ini.writeString(kSection, QStringLiteral("tempo"), controls.text(Control::editMinutos));
  ini.writeString(kSection, QStringLiteral("email"), controls.text(Control::pnEmail));
  ini.writeString(kSection, QStringLiteral("api"), controls.text(Control::edt_api));
  ini.writeString(kSection, QStringLiteral("api2"), controls.text(Control::edt_api2));
  for (const BoolKey &key : kBoolKeys)
    ini.writeBool(kSection, QLatin1String(key.writeKey), controls.checked(key.box));

  if (controls.text(Control::edt_api).isEmpty()) {
    controls.setText(Control::edt_api, defaults.dashboardAddress);
    controls.setText(Control::edt_api2, defaults.registrationAddress);
  }
  inciarComWindows(controls.checked(Control::chkIniciarWindows));
}

void editSenhaChange(Controls &controls, const QString &typed, const QString &unlockCode) {
  // An empty code (a blank senhaConfig in app.ini) never unlocks.
  const bool unlocked = !unlockCode.isEmpty() && typed == unlockCode;
  for (const auto &[control, action] : kLocked) {
    if (action == Action::Enable)
      controls.setEnabled(control, unlocked);
    else
      controls.setVisible(control, unlocked);
  }
}

} // namespace pontelo

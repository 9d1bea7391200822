#include "settings/app_settings.h"

#include "settings/ini_file.h"
#include "settings/option_table.h"

namespace pontelo {
namespace {

const QString kSection = QStringLiteral("config");

} // namespace

Passwords abreConfig(const QString &iniPath, const Defaults &defaults, Controls &controls,
                     PrincipalValues &values) {
  const IniFile ini(iniPath);
  values.ligado = ini.readString(kSection, QStringLiteral("ligado"), {}) == u"S";
  for (const OptionSpec &option : optionTable()) {
    const QString key = QLatin1String(option.readKey);
    if (option.kind == OptionKind::Switch) {
      const bool fallback = QLatin1String(option.fallback) == u"1";
      controls.setChecked(option.control, ini.readBool(kSection, key, fallback));
      continue;
    }
    const QString text = ini.readString(kSection, key, QLatin1String(option.fallback));
    if (option.value)
      values.*option.value = text;
    controls.setText(option.control, text);
  }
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
  for (const OptionSpec &option : optionTable()) {
    const QString key = QLatin1String(option.writeKey);
    if (option.kind == OptionKind::Switch)
      ini.writeBool(kSection, key, controls.checked(option.control));
    else
      ini.writeString(kSection, key, controls.text(option.control));
  }

  if (controls.text(Control::edt_api).isEmpty()) {
    controls.setText(Control::edt_api, defaults.dashboardAddress);
    controls.setText(Control::edt_api2, defaults.registrationAddress);
  }
  inciarComWindows(controls.checked(Control::chkIniciarWindows));
}

} // namespace pontelo

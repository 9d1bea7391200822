#include "settings/app_settings.h"

#include "settings/ini_file.h"

namespace pontelo {
namespace {

const QString kSection = QStringLiteral("config");

} // namespace

Passwords abreConfig(const QString &iniPath, const Defaults &defaults, Options &options,
                     PrincipalValues &values) {
  const IniFile ini(iniPath);
  values.ligado = ini.readString(kSection, QStringLiteral("ligado"), {}) == u"S";
  const auto table = optionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionRow &row = table[i];
    const QString key = QLatin1String(row.readKey);
    if (row.kind == OptionKind::Switch)
      options.set(SwitchOption{i}, ini.readBool(kSection, key, row.switchFallback));
    else
      options.set(TextOption{i}, ini.readString(kSection, key, row.textFallback));
  }
  values.tempo = options[option::tempo];
  return Passwords{
      .senhaConfig = ini.readString(kSection, QStringLiteral("senhaConfig"), defaults.unlockCode),
      .senhaPainel =
          ini.readString(kSection, QStringLiteral("senhaPainel"), defaults.panelPassword),
  };
}

void salvaConfiguracoes(const QString &iniPath, bool ligado, const Defaults &defaults,
                        Options &options, const std::function<void(bool)> &inciarComWindows) {
  IniFile ini(iniPath);
  ini.writeString(kSection, QStringLiteral("ligado"),
                  ligado ? QStringLiteral("S") : QStringLiteral("N"));
  const auto table = optionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const QString key = QLatin1String(table[i].writeKey);
    if (table[i].kind == OptionKind::Switch)
      ini.writeBool(kSection, key, options[SwitchOption{i}]);
    else
      ini.writeString(kSection, key, options[TextOption{i}]);
  }

  // Runs after the loop, so app.ini keeps the empty api while memory gets both default addresses;
  // a registration address already set is replaced too.
  if (options[option::api].isEmpty()) {
    options.set(option::api, defaults.dashboardAddress);
    options.set(option::api2, defaults.registrationAddress);
  }
  inciarComWindows(options[option::inciarwindows]);
}

} // namespace pontelo

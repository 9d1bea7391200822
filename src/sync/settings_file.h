#pragma once

#include "common/principal_values.h"
#include "platform/platform.h"
#include "settings/app_settings.h"
#include "settings/defaults.h"
#include "settings/options.h"

namespace pontelo {

// This program's app.ini, with what it loads into and what a save applies (the start with the
// system).
class SettingsFile final {
public:
  SettingsFile(QString path, const Defaults &defaults, Options &options, PrincipalValues &values,
               Platform &platform, QString executablePath);

  Passwords abreConfig();
  // Raises Error naming the file when a write is refused.
  void salvaConfiguracoes(bool ligado);

private:
  const QString path_;
  const Defaults &defaults_;
  Options &options_;
  PrincipalValues &values_;
  Platform &platform_;
  const QString executablePath_;
};

} // namespace pontelo

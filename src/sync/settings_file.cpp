/*
 * Ties the free settings functions to one path and to the defaults, options, values and platform,
 * which are held by reference and must outlive this object.
 */
#include "sync/settings_file.h"

#include "platform/start_with_windows.h"

namespace pontelo {

SettingsFile::SettingsFile(QString path, const Defaults &defaults, Options &options,
                           PrincipalValues &values, Platform &platform, QString executablePath)
    : path_(std::move(path)), defaults_(defaults), options_(options), values_(values),
      platform_(platform), executablePath_(std::move(executablePath)) {}

Passwords SettingsFile::abreConfig() {
  return pontelo::abreConfig(path_, defaults_, options_, values_);
}

void SettingsFile::salvaConfiguracoes(bool ligado) {
  // The qualifier is needed: unqualified, the name would find this member instead. The callback
  // receives the start-up choice from the save.
  pontelo::salvaConfiguracoes(path_, ligado, defaults_, options_, [this](bool iniciar) {
    InciarComWindows(platform_, iniciar, executablePath_);
  });
}

} // namespace pontelo

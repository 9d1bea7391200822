#pragma once

#include "common/local_database.h"
#include "settings/defaults.h"

namespace pontelo {

// Banco.ini in the settings folder (settings/program_folders.h), section "BD"; the program only
// reads it.
LocalDatabaseParams readBancoIni(const QString &folder, const Defaults &defaults);

} // namespace pontelo

#pragma once

#include "common/local_database.h"
#include "settings/defaults.h"

namespace pontelo {

// Banco.ini beside the executable, section "BD"; the program only reads it.
LocalDatabaseParams readBancoIni(const QString &folder, const Defaults &defaults);

} // namespace pontelo

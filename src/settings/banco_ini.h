#pragma once

#include "common/local_database.h"
#include "settings/defaults.h"
#include "settings/program_folders.h"

namespace pontelo {

// Banco.ini in the settings folder (settings/program_folders.h), section "BD"; the program only
// reads it. A file in UTF-16 with a byte-order mark is read as the system's profile calls read it.
LocalDatabaseParams readBancoIni(const QString &folder, const Defaults &defaults);

// The same, for the connection: raises Error naming Banco.ini and why it names no database (not
// found, and the folders it was looked for in; a text the system would not read; no Path).
LocalDatabaseParams localDatabaseSettings(const ProgramFolders &folders, const Defaults &defaults);

} // namespace pontelo

#pragma once

namespace pontelo {

// The Firebird client reads a database path in the character set of the locale, and Qt hands it
// UTF-8 whatever the locale says: under a locale that is not UTF-8 (cron, many services) a path
// with an accent cannot be read. Makes the character type UTF-8 when it is not; the rest of the
// locale stays. Run after the application object, which sets the locale from the environment.
void useUtf8CharacterType();

} // namespace pontelo

#pragma once

namespace pontelo {

// The character type of the process is C.UTF-8, whatever the user's language:
// - the Firebird client reads a database path in the character set of the locale, and Qt hands it
//   UTF-8 whatever the locale says, so under a locale that is not UTF-8 (cron, many services) a
//   path with an accent cannot be read;
// - the embedded engine reads its own configuration files (databases.conf, plugins.conf) with the
//   C library's character classes, and under Turkish, whose capital of "i" is not "I", it finds
//   no line it knows.
// The other categories stay the user's: Qt reads dates, numbers and messages from the
// environment, not from this. Run after the application object, which sets the locale from the
// environment.
void useNeutralCharacterType();

} // namespace pontelo

#pragma once

#include "common/controls.h"
#include "common/principal.h"

#include <QString>
#include <span>

namespace pontelo {

// How an option is kept in app.ini: a text as typed, or a box written "1" or "0" and read as a
// whole number where anything but 0 is ticked.
enum class OptionKind { Text, Switch };

// What the settings lock does to an option's control: nothing, enable it, or show it.
enum class Lock { None, Enable, Show };

// One option of the settings, described once: its key in app.ini (names compare without case, so
// the read and the written spelling are one key), its kind, what a missing key reads as, the
// control that shows it, the value of the main unit it is also loaded into, and the lock.
struct OptionSpec {
  const char *readKey;
  const char *writeKey;
  OptionKind kind;
  const char *fallback; // a text as is; for a switch, "1" ticked
  Control control;
  QString PrincipalValues::*value; // nullptr: only the control holds it
  Lock lock;
};

// Every option, in the order app.ini is written after "ligado".
std::span<const OptionSpec> optionTable();

} // namespace pontelo

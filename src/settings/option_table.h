#pragma once

#include <QString>
#include <cstddef>
#include <span>

namespace pontelo {

// How an option is kept in app.ini: a text as typed, or a box written "1" or "0" and read as a
// whole number where anything but 0 is ticked.
enum class OptionKind { Text, Switch };

// What the settings lock does to an option's widget: nothing, enable it, or show it.
enum class Lock { None, Enable, Show };

// One line of the option table (settings/option_table.def).
struct OptionRow {
  const char *name;
  const char *readKey;
  const char *writeKey;
  OptionKind kind;
  QString textFallback; // a text option's value when its key is missing
  bool switchFallback;  // a switch's
  Lock lock;
};

// An option as the jobs name it: its place in the table, typed by its kind, so that a switch is
// never read as a text.
template <OptionKind K> struct OptionOf { std::size_t index; };
using TextOption = OptionOf<OptionKind::Text>;
using SwitchOption = OptionOf<OptionKind::Switch>;

namespace detail {
enum class OptionIndex : std::size_t {
#define OPTION(kind, name, ...) name,
#include "settings/option_table.def"
#undef OPTION
  count
};
} // namespace detail

inline constexpr std::size_t kOptionCount = std::size_t(detail::OptionIndex::count);

// option::VendasApp, option::tempo ...: each option of the table by its name.
namespace option {
#define OPTION(kind, name, ...)                                                                    \
  inline constexpr kind##Option name{std::size_t(detail::OptionIndex::name)};
#include "settings/option_table.def"
#undef OPTION
} // namespace option

// Every option, in table order: an option's index is its place here.
std::span<const OptionRow> optionTable();

} // namespace pontelo

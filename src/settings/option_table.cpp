#include "settings/option_table.h"

#include <array>

namespace pontelo {
namespace {

// Overloads sort a fallback by its type: a string literal gives its text and an unticked box, a
// bool an empty text and its own state.
QString textFallback(const char *text) {
  return QString::fromLatin1(text);
}
QString textFallback(bool) {
  return {};
}
bool switchFallback(const char *) {
  return false;
}
bool switchFallback(bool ticked) {
  return ticked;
}

} // namespace

std::span<const OptionRow> optionTable() {
  static const std::array<OptionRow, kOptionCount> kOptions{{
#define OPTION(kind, name, readKey, writeKey, fallback, lock)                                      \
  {                                                                                                \
      #name,                                                                                       \
      readKey,                                                                                     \
      writeKey,                                                                                    \
      OptionKind::kind,                                                                            \
      textFallback(fallback),                                                                      \
      switchFallback(fallback),                                                                    \
      Lock::lock},
#include "settings/option_table.def"
#undef OPTION
  }};
  return kOptions;
}

} // namespace pontelo

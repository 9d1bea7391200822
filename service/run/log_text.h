#pragma once

#include <string>
#include <string_view>

namespace pontelo::service {

// The text with every control character written as \xNN (C1 controls in UTF-8 as \u00NN), so
// that text from outside (an e-mail, a path) can never end a log line or start a forged one.
std::string escapedLogText(std::string_view text);

} // namespace pontelo::service

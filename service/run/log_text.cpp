#include "log_text.h"

#include <cstdio>

namespace pontelo::service {
namespace {

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// The second byte of a C1 control in UTF-8 (U+0080 to U+009F, after 0xC2): NEL among them.
bool isC1Control(unsigned char lead, unsigned char next) {
  return lead == 0xc2 && next >= 0x80 && next <= 0x9f;
}

void appendCode(std::string &out, const char *form, unsigned value) {
  char code[8];
  std::snprintf(code, sizeof code, form, value);
  out += code;
}

} // namespace

std::string escapedLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isControl(c)) {
      appendCode(out, "\\x%02x", c);
    } else if (i + 1 < text.size() && isC1Control(c, static_cast<unsigned char>(text[i + 1]))) {
      appendCode(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

} // namespace pontelo::service

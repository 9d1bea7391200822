#pragma once

#include <QString>

namespace pontelo {

// A decimal whole number as typed: an optional sign and digits, nothing else, within the range of
// a 32-bit integer. Raises Error naming the text otherwise.
int wholeNumber(const QString &text);

} // namespace pontelo

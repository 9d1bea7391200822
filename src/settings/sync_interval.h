#pragma once

#include <QString>
#include <chrono>

namespace pontelo {

// The interval of the timed cycles from "tempo", the minutes as typed: a decimal whole number with
// an optional sign. Zero or less never ticks. Raises Error for a text that is not a whole number
// and for more minutes than a timer can hold.
std::chrono::milliseconds syncInterval(const QString &tempo);

} // namespace pontelo

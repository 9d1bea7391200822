#pragma once

#include <QString>
#include <chrono>
#include <limits>

namespace pontelo {

// Timers count milliseconds in a signed 32-bit number: 35791 minutes is the most they hold.
inline constexpr qint64 kMostSyncMinutes = std::numeric_limits<qint32>::max() / 60000;

// The interval of the timed cycles from "tempo", the minutes as typed: a decimal whole number with
// an optional sign. Zero or less never ticks. Raises Error for a text that is not a whole number
// and for more minutes than a timer can hold.
std::chrono::milliseconds syncInterval(const QString &tempo);

} // namespace pontelo

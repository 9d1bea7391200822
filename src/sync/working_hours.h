#pragma once

#include <QTime>

namespace pontelo {

// Timed cycles run from 07:00 to 21:59.
inline constexpr int kFirstWorkingHour = 7;
inline constexpr int kEndOfWorkingHours = 22;

inline bool withinWorkingHours(const QTime &at) {
  return at.hour() >= kFirstWorkingHour && at.hour() < kEndOfWorkingHours;
}

} // namespace pontelo

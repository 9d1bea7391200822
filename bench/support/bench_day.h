#pragma once

#include "common/clock.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

namespace pontelo::bench {

// The day a benchmark runs the program for, so that its figures do not follow the calendar: its
// shops are generated up to that day and the program's "today" is that day. Unless one is given,
// 18 December of the year before the run: a month and a year already full.
QDate defaultBenchDay(const QDate &today);

// Takes "--day YYYY-MM-DD" out of the arguments, wherever it stands; the default day without it.
// Raises Error on a date that cannot be read.
QDate takeBenchDay(QStringList &arguments);

// The moment of that day the program's clock starts from: mid-afternoon, inside working hours.
QDateTime benchMoment(const QDate &day);

// A clock that starts at a moment and runs at the real pace, for the benchmarks that run the
// program in their own process.
class PinnedClock final : public Clock {
public:
  explicit PinnedClock(QDateTime start) : start_(std::move(start)) { elapsed_.start(); }
  QDateTime now() const override { return start_.addMSecs(elapsed_.elapsed()); }

private:
  QDateTime start_;
  QElapsedTimer elapsed_;
};

// Environment entries ("NAME=value") that start a child process's clock at the moment and let it
// run at the real pace, through libfaketime, with no change to the program; its steady clock is
// left alone, so timeouts and timings stay real. Raises Error when libfaketime is not installed
// (scripts/install-deps.sh installs it).
QStringList pinnedClockEnvironment(const QDateTime &moment);

} // namespace pontelo::bench

#pragma once

#include "common/clock.h"

#include <QString>
#include <QStringList>

namespace pontelo {

// The log pane: lines are only ever appended.
class LogPane {
public:
  virtual ~LogPane() = default;
  virtual void append(const QString &line) = 0;
};

// A log pane kept in memory (headless runs, tests).
class MemoryLog final : public LogPane {
public:
  void append(const QString &line) override { lines_.append(line); }
  const QStringList &lines() const { return lines_; }

private:
  QStringList lines_;
};

// "25/06/2025 - 14:03:07" under Brazilian settings: the locale's short date, then the time.
// Date and time come from two readings of the clock.
QString eventStamp(const Clock &clock);

// "dd/mm/yyyy hh:mm:ss" with the locale's date and time separators.
QString failureStamp(const Clock &clock);

// Log event entry: the message (possibly several lines), the stamp line, an empty line.
void logEvent(LogPane &log, const Clock &clock, const QString &message);

// Log failure entry: prefix (ending in " - ") with the stamp, then the error's message.
void logFailure(LogPane &log, const Clock &clock, const QString &prefix, const QString &message);

} // namespace pontelo

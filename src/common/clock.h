#pragma once

#include <QDateTime>

namespace pontelo {

// The one source of "now": working hours, month periods, "today" and log stamps all read it, so
// tests can freeze or move time.
class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The system's time in UTC, for a server: reading it skips the local zone, which glibc checks
// against its file on every read.
class UtcClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

class FixedClock final : public Clock {
public:
  explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
  QDateTime now() const override { return at_; }
  void set(const QDateTime &at) { at_ = at; }

private:
  QDateTime at_;
};

} // namespace pontelo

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

class FixedClock final : public Clock {
public:
  explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
  QDateTime now() const override { return at_; }
  void set(const QDateTime &at) { at_ = at; }

private:
  QDateTime at_;
};

} // namespace pontelo

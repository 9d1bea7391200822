#pragma once

#include <QObject>
#include <QTimer>

namespace pontelo {

// What a cycle does with the timer of the timed cycles: off while it runs, on again at its end.
class TimerSwitch {
public:
  virtual ~TimerSwitch() = default;
  virtual void setEnabled(bool enabled) = 0;
};

// A timer with an on/off switch and an interval, like the window's message timers: it ticks only
// while switched on, and an interval of zero or less never ticks.
class MessageTimer final : public QObject, public TimerSwitch {
  Q_OBJECT
public:
  MessageTimer(const QString &name, qint64 interval, QObject *parent);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) override;
  qint64 interval() const { return interval_; }
  void setInterval(qint64 milliseconds);
  bool ticking() const { return timer_.isActive(); }

Q_SIGNALS:
  void Timer();

private:
  void apply();

  QTimer timer_;
  bool enabled_ = false;
  qint64 interval_;
};

} // namespace pontelo

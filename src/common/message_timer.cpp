/*
 * Keeps the switch and the interval as wished for, and derives the QTimer's state from both after
 * each change.
 */
#include "common/message_timer.h"

#include <algorithm>
#include <climits>

namespace pontelo {

MessageTimer::MessageTimer(const QString &name, qint64 interval, QObject *parent)
    : QObject(parent), interval_(interval) {
  setObjectName(name);
  connect(&timer_, &QTimer::timeout, this, &MessageTimer::Timer);
}

void MessageTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  apply();
}

void MessageTimer::setInterval(qint64 milliseconds) {
  interval_ = milliseconds;
  apply();
}

void MessageTimer::apply() {
  // Starting a running timer begins its wait anew; intervals above INT_MAX ms, about 24.8 days,
  // are capped there.
  if (enabled_ && interval_ > 0)
    timer_.start(static_cast<int>(std::min<qint64>(interval_, INT_MAX)));
  else
    timer_.stop();
}

} // namespace pontelo

#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

namespace pontelo::service {

struct ArrivalCheck {
  QDateTime last;                     // invalid when nothing arrived yet
  std::optional<qint64> usualSeconds; // the median gap between recent documents
  bool late = false;
};

// Late when the last document is older than twice its usual interval, and at least 15 minutes
// old, so that a program that syncs every minute does not raise an alarm over one slow cycle.
// arrivals: newest first.
ArrivalCheck checkArrivals(const QList<QDateTime> &arrivals, const QDateTime &now);

} // namespace pontelo::service

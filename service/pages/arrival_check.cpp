#include "arrival_check.h"

#include <algorithm>

namespace pontelo::service {

ArrivalCheck checkArrivals(const QList<QDateTime> &arrivals, const QDateTime &now) {
  ArrivalCheck check;
  if (arrivals.isEmpty())
    return check;
  check.last = arrivals.front();
  QList<qint64> gaps;
  // A clock moved back makes a later post look older; such a gap tells nothing of the interval.
  for (qsizetype i = 1; i < arrivals.size(); ++i)
    if (const qint64 gap = arrivals[i].secsTo(arrivals[i - 1]); gap >= 0)
      gaps.append(gap);
  if (gaps.isEmpty())
    return check;
  std::sort(gaps.begin(), gaps.end());
  check.usualSeconds = gaps[gaps.size() / 2];
  const qint64 age = check.last.secsTo(now);
  check.late = age > std::max<qint64>(2 * *check.usualSeconds, 15 * 60);
  return check;
}

} // namespace pontelo::service

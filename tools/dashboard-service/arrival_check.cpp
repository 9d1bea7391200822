/*
 * Judges whether documents are overdue by comparing the age of the newest arrival with the median
 * gap between arrivals, which must be listed newest first.
 */
#include "arrival_check.h"

#include <algorithm>

namespace pontelo::service {

ArrivalCheck checkArrivals(const QList<QDateTime> &arrivals, const QDateTime &now) {
  ArrivalCheck check;
  if (arrivals.isEmpty())
    return check;
  check.last = arrivals.front();
  QList<qint64> gaps;
  for (qsizetype i = 1; i < arrivals.size(); ++i)
    gaps.append(arrivals[i].secsTo(arrivals[i - 1]));
  if (gaps.isEmpty())
    return check;
  std::sort(gaps.begin(), gaps.end());
  check.usualSeconds = gaps[gaps.size() / 2];
  const qint64 age = check.last.secsTo(now);
  // Gaps of 300, 600 and 3600 s have the median 600, so lateness starts after 1200 s.
  check.late = age > std::max<qint64>(2 * *check.usualSeconds, 15 * 60);
  return check;
}

} // namespace pontelo::service

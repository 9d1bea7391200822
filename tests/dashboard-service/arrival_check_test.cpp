#include "arrival_check.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QDateTime kNow(QDate(2025, 6, 2), QTime(12, 0));

// Arrivals every `gapMinutes`, the last `ageMinutes` ago, newest first.
QList<QDateTime> arrivals(int count, int gapMinutes, int ageMinutes) {
  QList<QDateTime> times;
  for (int i = 0; i < count; ++i)
    times.append(kNow.addSecs(-60 * (ageMinutes + i * gapMinutes)));
  return times;
}

TEST(ArrivalCheck, IsLateAgainstTheUsualIntervalAndNeverUnderAQuarterOfAnHour) {
  struct Case {
    const char *what;
    QList<QDateTime> arrivals;
    bool late;
    std::optional<qint64> usual;
  };
  const std::vector<Case> cases{
      {"nothing yet", {}, false, std::nullopt},
      {"one document", arrivals(1, 10, 600), false, std::nullopt},
      {"every 10 min, last 5 min ago", arrivals(6, 10, 5), false, 600},
      {"every 10 min, last 25 min ago", arrivals(6, 10, 25), true, 600},
      {"every minute, last 10 min ago", arrivals(6, 1, 10), false, 60},
      {"every minute, last 16 min ago", arrivals(6, 1, 16), true, 60},
      {"every hour, last 90 min ago", arrivals(6, 60, 90), false, 3600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ArrivalCheck check = checkArrivals(c.arrivals, kNow);
    EXPECT_EQ(check.late, c.late);
    EXPECT_EQ(check.usualSeconds, c.usual);
    EXPECT_EQ(check.last, c.arrivals.value(0));
  }
}

// The service's clock moved back a day: the posts before it look a day newer than the last one.
// Such a gap is left out instead of becoming a negative interval.
TEST(ArrivalCheck, AClockMovedBackGivesNoNegativeInterval) {
  const QList<QDateTime> times{kNow.addSecs(-60), kNow.addSecs(86400 - 600),
                               kNow.addSecs(86400 - 1200), kNow.addSecs(86400 - 1800)};
  const ArrivalCheck check = checkArrivals(times, kNow);
  ASSERT_TRUE(check.usualSeconds);
  EXPECT_EQ(*check.usualSeconds, 600);
  EXPECT_FALSE(check.late);
  EXPECT_FALSE(checkArrivals({kNow.addSecs(-3), kNow.addSecs(86400)}, kNow).usualSeconds);
}

} // namespace
} // namespace pontelo::service

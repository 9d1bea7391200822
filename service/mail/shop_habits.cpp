/*
 * Learns a shop's rhythm from its past posts and judges the present by it. learn() turns the posts
 * into a median gap and, for each weekday, its usual hours and whether it is a day off; silent()
 * and summaryTime() then only read these. Without posts every weekday counts as off, so silent()
 * stays false.
 */
#include "shop_habits.h"

#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace pontelo::service {
namespace {

constexpr int kDatesPerWeekday = 4;
constexpr qint64 kShortestSilence = 30 * 60;

int weekdayIndex(const QDate &day) {
  return day.dayOfWeek() - 1;
}

} // namespace

ShopHabits ShopHabits::learn(const QList<QDateTime> &posts, const QDate &today) {
  const QDate first = today.addDays(-kHabitDays);
  // The hours with posts, by date.
  QHash<QDate, std::bitset<24>> hours;
  QList<qint64> gaps;
  for (qsizetype i = 0; i < posts.size(); ++i) {
    const QDate day = posts[i].date();
    if (day < first || day >= today)
      continue;
    hours[day].set(posts[i].time().hour());
    // A gap across midnight is left out, so the night's pause does not stretch the median.
    if (i > 0 && posts[i - 1].date() == day)
      if (const qint64 gap = posts[i - 1].secsTo(posts[i]); gap > 0)
        gaps.append(gap);
  }
  ShopHabits habits;
  if (!gaps.isEmpty()) {
    std::sort(gaps.begin(), gaps.end());
    habits.usualSeconds = gaps[gaps.size() / 2];
  }
  // Starts at yesterday; back 7 with week 3 reaches today minus 28, the first date kept above.
  for (int back = 1; back <= 7; ++back) {
    const QDate latest = today.addDays(-back);
    std::array<int, 24> datesWithHour{};
    int datesWithout = 0;
    for (int week = 0; week < kDatesPerWeekday; ++week) {
      const std::bitset<24> day = hours.value(latest.addDays(-7 * week));
      datesWithout += day.none();
      for (int hour = 0; hour < 24; ++hour)
        datesWithHour[hour] += day[hour];
    }
    const int weekday = weekdayIndex(latest);
    habits.dayOff[weekday] = datesWithout >= 3;
    for (int hour = 0; hour < 24; ++hour)
      habits.usualHours[weekday][hour] = datesWithHour[hour] >= 2;
  }
  return habits;
}

bool ShopHabits::silent(const QDateTime &lastPost, const QDateTime &now) const {
  const int weekday = weekdayIndex(now.date());
  const std::bitset<24> &hours = usualHours[weekday];
  if (!usualSeconds || dayOff[weekday] || !hours[now.time().hour()])
    return false;
  int opening = now.time().hour();
  // At 15:20, with usual hours 8 to 11 and 14 to 18, this stops at 14, so the midday break does
  // not count as silence.
  while (opening > 0 && hours[opening - 1])
    --opening;
  const QDateTime stretchStart(now.date(), QTime(opening, 0), now.timeZone());
  const QDateTime from = std::max(lastPost.toTimeZone(now.timeZone()), stretchStart);
  // A usual gap of 5 minutes needs 30 minutes of silence, one of 20 needs 60.
  return from.secsTo(now) >= std::max(3 * *usualSeconds, kShortestSilence);
}

std::optional<QDateTime> ShopHabits::summaryTime(const QDate &day, const QTimeZone &zone,
                                                 std::optional<int> ownersHour) const {
  if (ownersHour)
    return QDateTime(day, QTime(*ownersHour, 0), zone);
  const std::bitset<24> &hours = usualHours[weekdayIndex(day)];
  // A last usual hour of 18 gives 19:30; 23 gives 00:30 on the next day.
  for (int hour = 23; hour >= 0; --hour)
    if (hours[hour])
      return QDateTime(day, QTime(hour, 0), zone).addSecs(3600 + 30 * 60);
  return std::nullopt;
}

} // namespace pontelo::service

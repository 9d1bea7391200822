#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <array>
#include <bitset>
#include <optional>

namespace pontelo::service {

// What a shop usually does, learnt from its posts of the last kHabitDays days before `today`.
struct ShopHabits {
  static constexpr int kHabitDays = 28;

  // The median gap between two posts of one day; none before two posts in a day.
  std::optional<qint64> usualSeconds;
  // By weekday (Monday first): the hours with posts on at least 2 of its last 4 dates.
  std::array<std::bitset<24>, 7> usualHours;
  // By weekday: no posts on 3 of its last 4 dates.
  std::array<bool, 7> dayOff{};

  // Learnt from the posts' times in the shop's zone, oldest first.
  static ShopHabits learn(const QList<QDateTime> &posts, const QDate &today);

  // Whether, at `now` (the shop's zone), the shop is silent for long enough to tell its owner:
  // inside a usual hour of a day it usually works, nothing since the later of lastPost and the
  // start of the usual hours now runs in, for three usual intervals and at least 30 minutes.
  bool silent(const QDateTime &lastPost, const QDateTime &now) const;
  // When the day's summary goes: at the owner's hour, else half an hour after the day's last
  // usual hour ends; none when neither is known.
  std::optional<QDateTime> summaryTime(const QDate &day, const QTimeZone &zone,
                                       std::optional<int> ownersHour) const;
};

} // namespace pontelo::service

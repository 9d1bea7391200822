#pragma once

#include "common/clock.h"

#include <QTimeZone>

namespace pontelo::service {

// "Now" in the shop's time zone: a day is the shop's day, so a post at 21:30 in the shop is stored
// under that day even when the server's zone has already moved on to the next.
class ShopClock final : public Clock {
public:
  ShopClock(const Clock &base, QTimeZone zone) : base_(base), zone_(std::move(zone)) {}
  QDateTime now() const override { return base_.now().toTimeZone(zone_); }

private:
  const Clock &base_;
  QTimeZone zone_;
};

} // namespace pontelo::service

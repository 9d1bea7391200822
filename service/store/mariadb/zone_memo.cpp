/*
 * Keeps one zone text per company behind a mutex, so that threads can share it; a kept empty text
 * is found as such, while an unknown company gives nullopt.
 */
#include "zone_memo.h"

namespace pontelo::service {

std::optional<QString> ZoneMemo::find(const QString &company) const {
  const std::lock_guard lock(guard_);
  const auto found = stored_.constFind(company);
  return found == stored_.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

void ZoneMemo::keep(const QString &company, const QString &stored) {
  const std::lock_guard lock(guard_);
  stored_.insert(company, stored);
}

void ZoneMemo::forget(const QString &company) {
  const std::lock_guard lock(guard_);
  stored_.remove(company);
}

} // namespace pontelo::service

/*
 * Answers every e-mail with the same fallback zone, ignoring the argument.
 */
#include "company_zones.h"

namespace pontelo::service {

QTimeZone CompanyZones::of(const QString &) const {
  return fallback_;
}

} // namespace pontelo::service

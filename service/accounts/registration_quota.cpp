/*
 * Passes the address, the current time and the limits to the store.
 */
#include "registration_quota.h"

namespace pontelo::service {

bool RegistrationQuota::take(const std::string &address) const {
  return store_.takeNewCompany(QString::fromStdString(address), clock_.now(), limits_);
}

} // namespace pontelo::service

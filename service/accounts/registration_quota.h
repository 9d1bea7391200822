#pragma once

#include "common/clock.h"
#include "company_store.h"

#include <string>

namespace pontelo::service {

// The companies open registration may still create, counted in the store so that every process
// of one store counts alike.
class RegistrationQuota final {
public:
  RegistrationQuota(CompanyStore &store, const Clock &clock, RegistrationLimits limits)
      : store_(store), clock_(clock), limits_(limits) {}

  // Counts a new company for the address; false, counting nothing, when a limit is reached.
  bool take(const std::string &address) const;

private:
  CompanyStore &store_;
  const Clock &clock_;
  RegistrationLimits limits_;
};

} // namespace pontelo::service

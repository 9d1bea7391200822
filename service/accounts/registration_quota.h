#pragma once

#include "common/clock.h"
#include "store_database.h"

#include <string>

namespace pontelo::service {

// How many companies open registration may create in an hour: from one client address, and in
// all. Counted in the store, so that every process of one store counts alike.
struct RegistrationLimits {
  int perAddress = 10;
  int inAll = 100;
};

class RegistrationQuota final {
public:
  RegistrationQuota(const StoreDatabase &database, const Clock &clock, RegistrationLimits limits)
      : database_(database), clock_(clock), limits_(limits) {}

  // Counts a new company for the address; false, counting nothing, when a limit is reached.
  bool take(const std::string &address) const;

private:
  const StoreDatabase &database_;
  const Clock &clock_;
  RegistrationLimits limits_;
};

} // namespace pontelo::service

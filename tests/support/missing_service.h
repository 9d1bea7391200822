#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace pontelo::test {

// scripts/test.sh sets PONTELO_REQUIRE_SERVICES=1: there a service a test needs and cannot find is
// a failure; elsewhere it is a reason to skip.
inline bool servicesRequired() {
  return qEnvironmentVariable("PONTELO_REQUIRE_SERVICES") == u"1";
}

} // namespace pontelo::test

// Ends the test for want of a service, saying which: failed where the services are required,
// skipped elsewhere.
#define PONTELO_MISSING_SERVICE(what)                                                              \
  do {                                                                                             \
    if (pontelo::test::servicesRequired())                                                         \
      FAIL() << what;                                                                              \
    GTEST_SKIP() << what;                                                                          \
  } while (false)

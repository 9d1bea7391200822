#pragma once

#include <QString>
#include <optional>

namespace pontelo::test {

// The servers scripts/test.sh starts, as the environment names them. Empty when a variable is
// absent; the caller skips, or fails under PONTELO_REQUIRE_SERVICES=1.

// The Firebird server, from PONTELO_TEST_FIREBIRD ("host:port").
struct FirebirdServer {
  QString host;
  QString port;
};
std::optional<FirebirdServer> firebirdServer();

// The dashboard service's HTTP address, from PONTELO_TEST_SERVICE_HTTP.
QString dashboardServiceHttp();

} // namespace pontelo::test

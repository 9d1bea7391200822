/*
 * Reads test server addresses from the environment; "localhost:3050" becomes host "localhost" and
 * port "3050", and without a colon the port is empty.
 */
#include "support/service_environment.h"

namespace pontelo::test {

std::optional<FirebirdServer> firebirdServer() {
  const QString address = qEnvironmentVariable("PONTELO_TEST_FIREBIRD");
  if (address.isEmpty())
    return std::nullopt;
  return FirebirdServer{address.section(u':', 0, 0), address.section(u':', 1, 1)};
}

QString dashboardServiceHttp() {
  return qEnvironmentVariable("PONTELO_TEST_SERVICE_HTTP");
}

} // namespace pontelo::test

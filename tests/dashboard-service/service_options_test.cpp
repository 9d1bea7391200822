#include "service_options.h"

#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

// Open registration trusts the first program to register an e-mail: the default only while the
// shop's own machine alone reaches the service.
TEST(ServiceOptions, ApprovalIsTheDefaultOnceTheServiceIsReachableFromTheNetwork) {
  struct Case {
    const char *what;
    QStringList arguments;
    RegistrationMode mode;
  };
  const std::vector<Case> cases{
      {"loopback only", {}, RegistrationMode::Open},
      {"another loopback address", {"--listen", "127.0.0.2"}, RegistrationMode::Open},
      {"IPv6 loopback", {"--listen", "::1"}, RegistrationMode::Open},
      {"a network address", {"--listen", "192.0.2.10"}, RegistrationMode::Approval},
      {"loopback and a network address",
       {"--listen", "127.0.0.1", "--listen", "2001:db8::1"},
       RegistrationMode::Approval},
      {"behind a proxy", {"--behind-proxy", "127.0.0.1"}, RegistrationMode::Approval},
      {"asked for approval", {"--registro", "aprovado"}, RegistrationMode::Approval},
      {"asked for open registration on the network",
       {"--listen", "192.0.2.10", "--registro", "aberto"},
       RegistrationMode::Open},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOptions options =
        parseOptions(QStringList{"dashboard-service", "--data", "/tmp/painel"} + c.arguments);
    EXPECT_EQ(options.registrationMode(), c.mode);
  }
  EXPECT_ANY_THROW(parseOptions({"dashboard-service", "--data", "/tmp/p", "--registro", "livre"}));
}

} // namespace
} // namespace pontelo::service

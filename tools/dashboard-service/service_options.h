#pragma once

#include "registration_mode.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pontelo::service {

struct ServiceOptions {
  QString dataFolder;
  // The addresses the service listens on, each with HTTP and, when configured, HTTPS.
  QStringList listen{QStringLiteral("127.0.0.1")};
  int httpPort = 0; // 0: any free port, the same on every address
  int httpsPort = 0;
  QString certificate; // HTTPS only when both files are given
  QString privateKey;
  // The reverse proxy whose forwarded headers count; empty when none.
  QString behindProxy;
  QString portsFile; // where the ports actually bound are written once the service listens
  std::optional<RegistrationMode> registration; // --registro; see registrationMode()

  // The one asked for; otherwise approval whenever clients beyond this machine reach the service.
  RegistrationMode registrationMode() const;
  bool https() const { return !certificate.isEmpty() && !privateKey.isEmpty(); }
  // Whether anyone beyond this machine can reach the service.
  bool reachableFromNetwork() const;
};

// Raises Error with the usage when the arguments make no sense.
ServiceOptions parseOptions(const QStringList &arguments);

} // namespace pontelo::service

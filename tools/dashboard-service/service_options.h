#pragma once

#include <QString>
#include <QStringList>

namespace pontelo::service {

struct ServiceOptions {
  QString dataFolder;
  int httpPort = 0; // 0: any free port
  int httpsPort = 0;
  QString certificate; // HTTPS only when both files are given
  QString privateKey;
  QString portsFile; // where the ports actually bound are written once the service listens
  bool testPaths = false;

  bool https() const { return !certificate.isEmpty() && !privateKey.isEmpty(); }
};

// Raises Error with the usage when the arguments make no sense.
ServiceOptions parseOptions(const QStringList &arguments);

} // namespace pontelo::service

#pragma once

#include "common/error.h"
#include "registration_mode.h"
#include "registration_quota.h"
#include "smtp_delivery.h"
#include "store_location.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTimeZone>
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
  // --cadastros-por-endereco, --cadastros-por-hora: what open registration creates in an hour.
  RegistrationLimits newCompanies;
  StoreLocation store; // SQLite in the data folder unless --store says otherwise
  // Besides loopback clients, the address that may read /metrics (a Prometheus server); empty
  // when none.
  QString metricsFrom;
  // --reuse-port: other processes of this machine may listen on the same ports.
  bool reusePort = false;
  // --fuso: the shop's time zone, which decides what "today" and each stored day are.
  QTimeZone shopZone{QByteArrayLiteral("America/Sao_Paulo")};
  // --smtp and its kin: the owners' e-mails are offered only with a server to send them.
  std::optional<SmtpServer> smtp;
  // --painel-url: the page's address as owners reach it, for the links in their e-mails.
  QString pageUrl;

  // The one asked for; otherwise approval whenever clients beyond this machine reach the service.
  RegistrationMode registrationMode() const;
  bool https() const { return !certificate.isEmpty() && !privateKey.isEmpty(); }
  // Whether anyone beyond this machine can reach the service.
  bool reachableFromNetwork() const;
};

// A mistake on the command line: the caller shows it with where the usage is, and ends with
// status 2.
class UsageError final : public Error {
public:
  using Error::Error;
};

// How to call the service and its operator commands.
QString serviceUsage();
// The mistake QCommandLineParser found, said the way the service says it.
QString parserMistake(const QString &errorText, const QStringList &unknownOptions);

// Raises UsageError when the arguments make no sense.
ServiceOptions parseOptions(const QStringList &arguments);

// --store and --store-password-file, for the service and its operator commands alike.
void addStoreOptions(QCommandLineParser &parser);
// Reads the password file; raises UsageError when the options make no sense.
StoreLocation storeLocation(const QCommandLineParser &parser, const QString &dataFolder);

} // namespace pontelo::service

#include "service_run.h"

#include "accounts.h"
#include "common/clock.h"
#include "common/error.h"
#include "http_server.h"
#include "mail_routes.h"
#include "mail_service.h"
#include "operator_command.h"
#include "panel_routes.h"
#include "process_zone.h"
#include "program_routes.h"
#include "service_log.h"
#include "service_routes.h"
#include "shop_clock.h"
#include "start_file.h"
#include "startup_files.h"
#include "version.h"
#include "work_queue.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <list>
#include <malloc.h>
#include <pthread.h>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// One thread hashes for registrations and one for logins, each with its own bounded queue, so a
// flood of one never takes the other's turn; a burst beyond a few seconds' work is told 503.
constexpr std::size_t kHashQueue = 32;
// Page requests check their session and the company's inputs here; a page already drawn is then
// sent as it is, so a crowd of owners waits its turn rather than being told 503. Only two are
// drawn at a time (PanelRoutes), which keeps memory a small multiple of the largest document.
constexpr int kPageThreads = 4;
constexpr std::size_t kPageQueue = 1024;
// The program's documents are parsed and stored here, off the threads that answer; the body
// budget bounds what the queued ones hold. Four parse at once, or as many as the store takes
// writes at once when more.
constexpr int kDocumentThreads = 4;
constexpr std::size_t kDocumentQueue = 64;
// One health check at a time waits on the store; a few more wait their turn.
constexpr std::size_t kHealthQueue = 4;
// The panel's posts reach the store (the login waits) before their turn for a hash: a burst of
// guesses is each answered, most with the wait.
constexpr int kFormThreads = 2;
constexpr std::size_t kFormQueue = 64;

void writePorts(const QString &path, int http, int https) {
  if (path.isEmpty())
    return;
  QSaveFile file(path);
  const QByteArray text = QStringLiteral("http=%1\nhttps=%2\n").arg(http).arg(https).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw Error(startFileProblem(path, file.errorString(), "ports-file"));
}

sigset_t blockStopSignals() {
  // Stop signals are taken by the main thread alone; every server thread inherits this mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return stopSignals;
}

// Bodies and documents of megabytes pass through several server threads. With glibc's sliding
// threshold such a buffer, once freed, raises the threshold and the next ones land in the
// threads' own heaps, which keep the memory; a fixed threshold sends them to the system and back.
void returnLargeBuffersToTheSystem() {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

// The files the service reads at start, checked before it opens anything else.
void requireStartupFiles(const ServiceOptions &options) {
  requireDataFolder(options.dataFolder);
  if (options.https()) {
    requireReadableFile(options.certificate, QStringLiteral("o certificado"),
                        QStringLiteral("--cert"));
    requireReadableFile(options.privateKey, QStringLiteral("a chave"), QStringLiteral("--key"));
  }
}

QString modeName(RegistrationMode mode) {
  return mode == RegistrationMode::Approval ? QStringLiteral("aprovado") : QStringLiteral("aberto");
}

// After the addresses, for whoever reads the service's output (the journal under systemd): how
// shops register and where their data goes.
void announceSettings(const ServiceOptions &options) {
  const QString lines[] = {
      QStringLiteral("registro %1").arg(modeName(options.registrationMode())),
      QStringLiteral("pasta de dados %1").arg(options.dataFolder),
      QStringLiteral("dados em %1").arg(options.store.describe()),
  };
  for (const QString &line : lines) {
    std::cout << line.toStdString() << std::endl;
    spdlog::info("{}", line.toStdString());
  }
}

std::string urlHost(const std::string &address) {
  return address.find(':') == std::string::npos ? address : '[' + address + ']';
}

// The listeners on every address, HTTP and, when configured, HTTPS. With port 0 the first
// address picks a free port and the others take the same one.
class Listeners final {
public:
  Listeners(const ServiceOptions &options, ServerShared &shared) {
    const TlsFiles tls{options.certificate, options.privateKey};
    int httpPort = options.httpPort;
    int httpsPort = options.httpsPort;
    for (const QString &address : options.listen) {
      const std::string host = address.toStdString();
      httpPort = listen({host, httpPort}, nullptr, shared, "http");
      if (options.https())
        httpsPort = listen({host, httpsPort}, &tls, shared, "https");
    }
    http_ = httpPort;
    https_ = options.https() ? httpsPort : 0;
  }

  int httpPort() const { return http_; }
  int httpsPort() const { return https_; }

  void stop() {
    for (HttpServer &server : servers_)
      server.stop();
  }

private:
  int listen(const Endpoint &endpoint, const TlsFiles *tls, ServerShared &shared,
             const char *scheme) {
    const HttpServer &server = servers_.emplace_back(endpoint, tls, shared);
    // The one line on standard output, for whoever started the service.
    std::cout << scheme << "://" << urlHost(endpoint.address) << ':' << server.port() << '/'
              << std::endl;
    return server.port();
  }

  std::list<HttpServer> servers_;
  int http_ = 0;
  int https_ = 0;
};

} // namespace

int runService(const ServiceOptions &options, const ExtraRoutes &extra) {
  returnLargeBuffersToTheSystem();
  const sigset_t stopSignals = blockStopSignals();
  requireStartupFiles(options);
  startServiceLog(options.dataFolder);
  const UtcClock systemTime;
  const ShopClock clock(systemTime, options.shopZone);
  const StoreDatabase database(options.store);
  const std::unique_ptr<CompanyStore> store = openCompanyStore(database, clock);
  Sessions sessions(*store, clock);
  const LoginThrottle throttle(*store, clock);
  const SigningKey signingKey = SigningKey::fromStore(*store);
  const TrustedDevices devices(signingKey);
  const RegistrationQuota quota(*store, clock, options.newCompanies);
  Accounts accounts(*store, options.registrationMode(), quota, clock);
  WorkQueue registrations(1, kHashQueue);
  WorkQueue logins(1, kHashQueue);
  WorkQueue pages(kPageThreads, kPageQueue);
  WorkQueue documents(std::max(kDocumentThreads, database.engine().writesAtOnce()), kDocumentQueue);
  WorkQueue health(1, kHealthQueue);
  WorkQueue forms(kFormThreads, kFormQueue);
  AnswerDeadlines deadlines;
  ServiceMetrics metrics;
  const std::optional<MailLinks> links =
      options.smtp ? std::optional<MailLinks>(std::in_place, signingKey, options.pageUrl)
                   : std::nullopt;
  std::unique_ptr<MailService> mail =
      options.smtp
          ? std::make_unique<MailService>(*store, *options.smtp, *links, clock, metrics.mail())
          : nullptr;
  std::optional<MailRoutes> mailRoutes;
  if (mail)
    mailRoutes.emplace(*store, sessions, mail->writer(), clock);
  ProgramRoutes program(*store, accounts, registrations, metrics);
  PanelRoutes panel(*store, accounts, sessions, throttle, devices, logins, metrics, clock,
                    mailRoutes ? &*mailRoutes : nullptr);
  const MonitoringRoutes monitoring(*store, metrics,
                                    {{"cadastros", &registrations},
                                     {"logins", &logins},
                                     {"paginas", &pages},
                                     {"documentos", &documents}},
                                    options.metricsFrom, clock);
  const RouteTable routes =
      serviceRoutes(program, panel, monitoring, {pages, forms, documents, health, deadlines},
                    extra ? extra(*store) : std::vector<Route>{});

  const ServerLimits limits;
  ConnectionWatch connections(limits.perClientConnections, limits.requestDeadline,
                              options.behindProxy.toStdString());
  BodyBudget bodies(limits.bodyBudget, limits.perClientBodyBudget);
  ServerShared shared{
      limits, options.behindProxy.toStdString(), routes, connections, bodies, options.reusePort};
  Listeners listeners(options, shared);
  writePorts(options.portsFile, listeners.httpPort(), listeners.httpsPort());
  spdlog::info("atendendo em {} (http {}, https {})", options.listen.join(' ').toStdString(),
               listeners.httpPort(), listeners.httpsPort());
  announceSettings(options);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  registrations.stop();
  logins.stop();
  pages.stop();
  documents.stop();
  health.stop();
  forms.stop();
  deadlines.stop();
  listeners.stop();
  mail.reset();
  spdlog::shutdown();
  return 0;
}

int serviceMain(int argc, char **argv, const ExtraRoutes &extra) {
  nameProcessZone();
  // Qt's SQL drivers are plugins; the application object tells Qt where to find them.
  const QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
    std::cout << serviceUsage().toStdString() << std::endl;
    return 0;
  }
  if (arguments.contains(QStringLiteral("--version"))) {
    std::cout << "dashboard-service " PONTELO_VERSION_TEXT << std::endl;
    return 0;
  }
  try {
    if (isOperatorCommand(arguments))
      return runOperatorCommand(arguments);
    return runService(parseOptions(arguments), extra);
  } catch (const UsageError &e) {
    std::cerr << "dashboard-service: " << e.message().toStdString() << '\n'
              << "Use 'dashboard-service --help' para ver as opções." << std::endl;
    return 2;
  } catch (const Error &e) {
    std::cerr << e.message().toStdString() << std::endl;
    return 1;
  }
}

} // namespace pontelo::service

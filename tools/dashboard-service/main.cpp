// The local dashboard service: receives the documents and registrations the program posts, keeps
// them in an SQLite file and shows each company its own page behind a login. Listens on
// 127.0.0.1 only.
#include "accounts.h"
#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "http_server.h"
#include "panel_routes.h"
#include "program_routes.h"
#include "service_options.h"
#include "test_routes.h"
#include "work_queue.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <csignal>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <pthread.h>

namespace pontelo::service {
namespace {

// Two threads hash passwords; a burst beyond what they clear in a few seconds is told 503.
constexpr int kHashThreads = 2;
constexpr std::size_t kHashQueue = 32;

void writePorts(const QString &path, int http, int https) {
  if (path.isEmpty())
    return;
  QSaveFile file(path);
  const QByteArray text = QStringLiteral("http=%1\nhttps=%2\n").arg(http).arg(https).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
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

int run(const ServiceOptions &options) {
  returnLargeBuffersToTheSystem();
  const sigset_t stopSignals = blockStopSignals();
  const SystemClock clock;
  CompanyStore store(options.dataFolder, clock);
  Accounts accounts(store);
  WorkQueue queue(kHashThreads, kHashQueue);
  ProgramRoutes program(store, accounts, queue);
  PanelRoutes panel(store, accounts, queue, clock);
  std::optional<TestRoutes> test;
  if (options.testPaths)
    test.emplace(store);

  const HttpHandler handler = [&](const HttpRequest &request, const Reply &reply) {
    try {
      if ((test && test->handle(request, reply)) || program.handle(request, reply) ||
          panel.handle(request, reply))
        return;
      reply(HttpResponse::text(404, "não encontrado"));
    } catch (...) {
      std::cerr << request.method << ' ' << request.path << ": " << caughtMessage().toStdString()
                << std::endl;
      reply(HttpResponse::text(500, "erro interno"));
    }
  };

  HttpServer http(options.httpPort, nullptr, ServerLimits{}, handler);
  std::optional<HttpServer> https;
  if (options.https()) {
    const TlsFiles tls{options.certificate, options.privateKey};
    https.emplace(options.httpsPort, &tls, ServerLimits{}, handler);
  }
  writePorts(options.portsFile, http.port(), https ? https->port() : 0);
  std::cout << "http://127.0.0.1:" << http.port() << '/' << std::endl;
  if (https)
    std::cout << "https://127.0.0.1:" << https->port() << '/' << std::endl;

  int signal = 0;
  sigwait(&stopSignals, &signal);
  queue.stop();
  if (https)
    https->stop();
  http.stop();
  return 0;
}

} // namespace
} // namespace pontelo::service

int main(int argc, char **argv) {
  // Qt's SQL drivers are plugins; the application object tells Qt where to find them.
  const QCoreApplication application(argc, argv);
  try {
    return pontelo::service::run(pontelo::service::parseOptions(application.arguments()));
  } catch (const pontelo::Error &e) {
    std::cerr << e.message().toStdString() << std::endl;
    return 1;
  }
}

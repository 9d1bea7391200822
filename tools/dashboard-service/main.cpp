// The local dashboard service: receives the documents and registrations the program posts, keeps
// them in a folder and lists them. Listens on 127.0.0.1 only.
#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "dashboard_routes.h"
#include "service_options.h"
#include "test_routes.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <thread>
#include <vector>

namespace pontelo::service {
namespace {

const std::string kHost = "127.0.0.1";

void configure(httplib::Server &server, CompanyStore &store, RecordedRequests &recorded,
               Silence &silence, bool testPaths) {
  // Held requests occupy a worker each; keep enough for the real ones.
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  server.set_payload_max_length(64 * 1024 * 1024);
  server.set_exception_handler(
      [](const httplib::Request &, httplib::Response &response, std::exception_ptr failure) {
        std::string message = "erro interno";
        try {
          std::rethrow_exception(failure);
        } catch (const Error &e) {
          message = e.message().toStdString();
        } catch (const std::exception &e) {
          message = e.what();
        }
        response.status = 500;
        response.set_content(message, "text/plain; charset=utf-8");
      });
  server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
    std::cout << request.method << ' ' << request.path << ' ' << response.status << std::endl;
  });
  addDashboardRoutes(server, store);
  if (testPaths)
    addTestRoutes(server, recorded, silence);
}

int bind(httplib::Server &server, int port, const char *what) {
  const int bound = port == 0                          ? server.bind_to_any_port(kHost)
                    : server.bind_to_port(kHost, port) ? port
                                                       : -1;
  if (bound <= 0)
    throw Error(QStringLiteral("Não foi possível abrir a porta %1 (%2).")
                    .arg(port)
                    .arg(QString::fromLatin1(what)));
  return bound;
}

void writePorts(const QString &path, int http, int https) {
  if (path.isEmpty())
    return;
  QSaveFile file(path);
  const QByteArray text = QStringLiteral("http=%1\nhttps=%2\n").arg(http).arg(https).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
}

int run(const ServiceOptions &options) {
  // Stop signals are taken by the main thread alone; every server thread inherits this mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  const SystemClock clock;
  CompanyStore store(options.dataFolder, clock);
  RecordedRequests recorded;
  Silence silence;

  std::vector<std::unique_ptr<httplib::Server>> servers;
  servers.push_back(std::make_unique<httplib::Server>());
  if (options.https()) {
    servers.push_back(
        std::make_unique<httplib::SSLServer>(QFile::encodeName(options.certificate).constData(),
                                             QFile::encodeName(options.privateKey).constData()));
    if (!servers.back()->is_valid())
      throw Error(QStringLiteral("Certificado ou chave inválidos: %1, %2")
                      .arg(options.certificate, options.privateKey));
  }
  for (const auto &server : servers)
    configure(*server, store, recorded, silence, options.testPaths);

  const int httpPort = bind(*servers[0], options.httpPort, "http");
  const int httpsPort = options.https() ? bind(*servers[1], options.httpsPort, "https") : 0;
  writePorts(options.portsFile, httpPort, httpsPort);
  std::cout << "http://" << kHost << ':' << httpPort << '/' << std::endl;
  if (httpsPort)
    std::cout << "https://" << kHost << ':' << httpsPort << '/' << std::endl;

  std::vector<std::thread> threads;
  for (const auto &server : servers)
    threads.emplace_back([&server] { server->listen_after_bind(); });

  int signal = 0;
  sigwait(&stopSignals, &signal);
  silence.release();
  for (const auto &server : servers)
    server->stop();
  for (std::thread &thread : threads)
    thread.join();
  return 0;
}

} // namespace
} // namespace pontelo::service

int main(int argc, char **argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  try {
    return pontelo::service::run(pontelo::service::parseOptions(arguments));
  } catch (const pontelo::Error &e) {
    std::cerr << e.message().toStdString() << std::endl;
    return 1;
  }
}

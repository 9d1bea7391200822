#pragma once

#include "http_exchange.h"

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>

struct MHD_Daemon;

namespace pontelo::service {

struct ServerLimits {
  std::size_t maxBody = 8 * 1024 * 1024; // well above the largest real document
  unsigned connections = 1000;
  unsigned backlog = 1024; // a burst of registrations waits in the kernel, it is not reset
  unsigned idleSeconds = 10;
  std::chrono::seconds requestDeadline{30}; // from the request line to the last body byte
  unsigned threads = 4; // pages and document writes run here; hashing never does
};

struct TlsFiles {
  QString certificate;
  QString privateKey;
};

class Exchange;

// An HTTP or HTTPS listener on 127.0.0.1 (libmicrohttpd). Connections wait on its event loop, not
// on threads, so slow clients cost a socket each; the handler may answer later from another
// thread while the connection stays suspended.
class HttpServer final {
public:
  // port 0: any free port. Raises Error when it cannot listen.
  HttpServer(int port, const TlsFiles *tls, ServerLimits limits, HttpHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  int port() const { return port_; }
  // Drops the requests still waiting for an answer and stops listening.
  void stop();

  // For the library's callbacks.
  const ServerLimits &limits() const { return limits_; }
  const HttpHandler &handler() const { return handler_; }
  bool https() const { return https_; }
  void hold(const std::shared_ptr<Exchange> &exchange);
  void release(const std::shared_ptr<Exchange> &exchange);

private:
  ServerLimits limits_;
  HttpHandler handler_;
  bool https_ = false;
  QByteArray certificate_;
  QByteArray privateKey_;
  MHD_Daemon *daemon_ = nullptr;
  int port_ = 0;
  std::mutex heldMutex_;
  std::set<std::shared_ptr<Exchange>> held_;
};

} // namespace pontelo::service

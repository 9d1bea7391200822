#pragma once

#include "body_budget.h"
#include "connection_watch.h"
#include "http_exchange.h"
#include "route_table.h"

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
  // Enough for a burst of posts from one till or one proxy-less office, far from all of them.
  unsigned perClientConnections = 256;
  // Bodies held at once: a few of the largest documents, from a handful of clients at most.
  std::size_t bodyBudget = 64 * 1024 * 1024;
  std::size_t perClientBodyBudget = 24 * 1024 * 1024;
  unsigned backlog = 1024; // a burst of registrations waits in the kernel, it is not reset
  unsigned idleSeconds = 10;
  // From the connection's first byte, or the previous answer, to the request's last body byte.
  std::chrono::seconds requestDeadline{30};
  unsigned threads = 4; // bodies are read here; the store is never reached from these
};

struct TlsFiles {
  QString certificate;
  QString privateKey;
};

// Where a listener binds: an IPv4 or IPv6 address as text, and a port (0: any free one).
struct Endpoint {
  std::string address;
  int port = 0;
};

// What every listener of the service shares.
struct ServerShared {
  ServerLimits limits;
  // The one peer whose X-Forwarded-For and X-Forwarded-Proto count; empty when none.
  std::string trustedProxy;
  const RouteTable &routes;
  ConnectionWatch &connections;
  BodyBudget &bodies;
  // Several processes of this machine listen on the same port (SO_REUSEPORT) and the kernel
  // spreads the connections over them.
  bool sharedPort = false;
};

class Exchange;

// An HTTP or HTTPS listener (libmicrohttpd). Connections wait on its event loop, not on threads,
// so slow clients cost a socket each; the handler may answer later from another thread while the
// connection stays suspended.
class HttpServer final {
public:
  // Raises Error when it cannot listen.
  HttpServer(const Endpoint &endpoint, const TlsFiles *tls, ServerShared &shared);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  int port() const { return port_; }
  // Drops the requests still waiting for an answer and stops listening.
  void stop();

  // For the library's callbacks.
  ServerShared &shared() const { return shared_; }
  bool https() const { return https_; }
  void hold(const std::shared_ptr<Exchange> &exchange);
  void release(const std::shared_ptr<Exchange> &exchange);

private:
  ServerShared &shared_;
  bool https_ = false;
  QByteArray certificate_;
  QByteArray privateKey_;
  MHD_Daemon *daemon_ = nullptr;
  int port_ = 0;
  std::mutex heldMutex_;
  std::set<std::shared_ptr<Exchange>> held_;
};

} // namespace pontelo::service

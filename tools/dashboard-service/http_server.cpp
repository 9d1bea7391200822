/*
 * Runs an HTTP or HTTPS listener on libmicrohttpd and turns its callbacks into one handler call
 * per complete request. A heap-allocated Slot, made at the request line and freed at completion,
 * carries the Exchange through its phases. An answer given during the handler call is sent at
 * once; otherwise the connection is suspended and the Exchange kept in held_ until answer()
 * resumes it. Each Exchange's mutex decides between those two cases, and stop() answers the held
 * ones before it stops the daemon.
 */
#include "http_server.h"

#include "common/error.h"

#include <QFile>
#include <arpa/inet.h>
#include <cstdlib>
#include <iostream>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>

namespace pontelo::service {

// One request from its request line to its answer. Shared between the connection and whoever
// answers it later; the mutex orders an answer from another thread against the suspension.
class Exchange final {
public:
  // The library calls onRequest several times for one request: with the headers, with each body
  // chunk, with size zero at the end, and again after a resume. The phase tells these calls apart.
  enum class Phase { Headers, Body, Waiting, Answered };

  Exchange(HttpServer &server, MHD_Connection *connection, std::string target)
      : server(server), connection(connection), started(std::chrono::steady_clock::now()) {
    request.target = std::move(target);
    request.https = server.https();
  }

  // Counts from the request line, so a client that trickles bytes to stay under the idle timeout
  // still runs out of time.
  bool late() const {
    return std::chrono::steady_clock::now() - started > server.limits().requestDeadline;
  }

  void answer(HttpResponse response) {
    const std::lock_guard lock(mutex);
    // The first answer wins, and once the request has finished its connection must no longer be
    // touched.
    if (answer_ || finished)
      return;
    answer_ = std::move(response);
    // When not suspended, dispatch() has yet to take the mutex; it will find answer_ there and
    // send it itself.
    if (suspended) {
      suspended = false;
      MHD_resume_connection(connection);
    }
  }

  HttpServer &server;
  MHD_Connection *connection;
  std::chrono::steady_clock::time_point started;
  HttpRequest request;
  Phase phase = Phase::Headers;
  std::mutex mutex;
  std::optional<HttpResponse> answer_;
  bool suspended = false;
  bool finished = false;
};

namespace {

using Slot = std::shared_ptr<Exchange>;

MHD_Result collectHeader(void *target, MHD_ValueKind, const char *name, const char *value) {
  static_cast<HttpRequest *>(target)->headers.emplace_back(name, value ? value : "");
  return MHD_YES;
}

MHD_Result collectQuery(void *target, MHD_ValueKind, const char *name, const char *value) {
  static_cast<HttpRequest *>(target)->query.emplace(name, value ? value : "");
  return MHD_YES;
}

MHD_Result send(MHD_Connection *connection, const HttpRequest &request,
                const HttpResponse &response) {
  // MHD_NO makes the library close the connection without a response.
  if (response.drop)
    return MHD_NO;
  // The library sends the body after this function has returned, so it needs its own copy.
  MHD_Response *out = MHD_create_response_from_buffer(std::size_t(response.body.size()),
                                                      const_cast<char *>(response.body.constData()),
                                                      MHD_RESPMEM_MUST_COPY);
  if (!out)
    return MHD_NO;
  MHD_add_response_header(out, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
  for (const auto &[name, value] : response.headers)
    MHD_add_response_header(out, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status), out);
  // Gives up only this function's reference; a queued response keeps the library's own.
  MHD_destroy_response(out);
  std::cout << request.method << ' ' << request.path << ' ' << response.status << std::endl;
  return queued;
}

// The returned pointer comes back as slotPointer in the later callbacks, which is why the shared
// pointer itself lives on the heap until onCompleted.
void *onRequestLine(void *cls, const char *uri, MHD_Connection *connection) {
  auto &server = *static_cast<HttpServer *>(cls);
  return new Slot(std::make_shared<Exchange>(server, connection, uri ? uri : ""));
}

void onCompleted(void *, MHD_Connection *, void **slotPointer, MHD_RequestTerminationCode) {
  auto *slot = static_cast<Slot *>(*slotPointer);
  if (!slot)
    return;
  {
    // Set under the mutex so that a late answer() cannot resume a connection that is gone. The
    // lock's scope ends before the delete, which may destroy the mutex with the Exchange.
    const std::lock_guard lock((*slot)->mutex);
    (*slot)->finished = true;
  }
  (*slot)->server.release(*slot);
  delete slot;
  *slotPointer = nullptr;
}

std::string peerAddress(MHD_Connection *connection) {
  const MHD_ConnectionInfo *info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr)
    return {};
  const sockaddr *peer = info->client_addr;
  // getnameinfo needs the size of the actual address family; NI_NUMERICHOST keeps it from making a
  // name lookup that would stall the event loop.
  const socklen_t length = peer->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  char text[NI_MAXHOST] = {};
  if (getnameinfo(peer, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return text;
}

void readHeaders(Exchange &exchange, const char *url, const char *method, const char *version) {
  HttpRequest &request = exchange.request;
  request.method = method;
  request.path = url;
  request.version = version;
  request.clientAddress = peerAddress(exchange.connection);
  MHD_get_connection_values(exchange.connection, MHD_HEADER_KIND, &collectHeader, &request);
  MHD_get_connection_values(exchange.connection, MHD_GET_ARGUMENT_KIND, &collectQuery, &request);
}

// A body without a declared length passes here and is measured chunk by chunk in onRequest. A
// number too large for strtoull becomes its maximum, so it still counts as too long.
bool declaredTooLong(const HttpRequest &request, std::size_t maxBody) {
  const std::string length = request.header(MHD_HTTP_HEADER_CONTENT_LENGTH);
  return !length.empty() && std::strtoull(length.c_str(), nullptr, 10) > maxBody;
}

// Hands the whole request to the handler; answers now when it did, or suspends the connection
// until it does.
MHD_Result dispatch(const Slot &exchange) {
  exchange->phase = Exchange::Phase::Waiting;
  // A reply function kept after the client has left neither keeps the Exchange alive nor reaches a
  // dead one.
  const std::weak_ptr<Exchange> weak = exchange;
  exchange->server.handler()(exchange->request, [weak](HttpResponse response) {
    if (const auto alive = weak.lock())
      alive->answer(std::move(response));
  });
  // Taken only after the handler returns: a reply made within the call locks this same mutex and
  // would otherwise deadlock.
  const std::lock_guard lock(exchange->mutex);
  if (exchange->answer_) {
    exchange->phase = Exchange::Phase::Answered;
    return send(exchange->connection, exchange->request, *exchange->answer_);
  }
  // The mutex stays held until the connection is suspended, so an answer from another thread
  // cannot resume it too early.
  exchange->suspended = true;
  exchange->server.hold(exchange);
  MHD_suspend_connection(exchange->connection);
  return MHD_YES;
}

MHD_Result onRequest(void *, MHD_Connection *, const char *url, const char *method,
                     const char *version, const char *data, std::size_t *size, void **slotPointer) {
  const Slot exchange = *static_cast<Slot *>(*slotPointer);
  const ServerLimits &limits = exchange->server.limits();
  switch (exchange->phase) {
  case Exchange::Phase::Headers:
    if (exchange->late())
      return MHD_NO;
    readHeaders(*exchange, url, method, version);
    exchange->phase = Exchange::Phase::Body;
    // Refuses on the declared length alone, before any of the body is collected.
    if (declaredTooLong(exchange->request, limits.maxBody)) {
      exchange->phase = Exchange::Phase::Answered;
      return send(exchange->connection, exchange->request,
                  HttpResponse::text(413, "corpo grande demais"));
    }
    return MHD_YES;
  case Exchange::Phase::Body:
    if (*size == 0)
      return dispatch(exchange);
    // A slow or oversized body is dropped; nothing of it reaches the handler.
    if (exchange->late() ||
        exchange->request.body.size() + qsizetype(*size) > qsizetype(limits.maxBody))
      return MHD_NO;
    // The chunk belongs to the library and is copied; setting the size to zero reports it as fully
    // consumed.
    exchange->request.body.append(data, qsizetype(*size));
    *size = 0;
    return MHD_YES;
  case Exchange::Phase::Waiting: {
    // Reached after a resume: the answer is in place, so stop() no longer has to find this
    // Exchange.
    exchange->server.release(exchange);
    const std::lock_guard lock(exchange->mutex);
    exchange->phase = Exchange::Phase::Answered;
    return exchange->answer_ ? send(exchange->connection, exchange->request, *exchange->answer_)
                             : MHD_NO;
  }
  case Exchange::Phase::Answered:
    break;
  }
  return MHD_NO;
}

QByteArray readPem(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Não foi possível ler %1").arg(path));
  // The library reads PEM data as C strings, hence the closing zero byte.
  return file.readAll() + '\0';
}

} // namespace

HttpServer::HttpServer(int port, const TlsFiles *tls, ServerLimits limits, HttpHandler handler)
    : limits_(limits), handler_(std::move(handler)), https_(tls != nullptr) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  // The socket address given as an option decides both interface and port, so the port argument of
  // MHD_start_daemon is left at 0.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                   MHD_USE_ERROR_LOG;
  std::vector<MHD_OptionItem> options{
      {MHD_OPTION_SOCK_ADDR, 0, &address},
      {MHD_OPTION_CONNECTION_LIMIT, limits_.connections, nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, limits_.backlog, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleSeconds, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, limits_.threads, nullptr},
      {MHD_OPTION_URI_LOG_CALLBACK, intptr_t(&onRequestLine), this},
      {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&onCompleted), nullptr},
  };
  if (tls) {
    if (!MHD_is_feature_supported(MHD_FEATURE_TLS))
      throw Error(QStringLiteral("Esta libmicrohttpd não tem suporte a TLS."));
    // Kept in members because the options carry bare pointers into these buffers.
    certificate_ = readPem(tls->certificate);
    privateKey_ = readPem(tls->privateKey);
    flags |= MHD_USE_TLS;
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate_.data()});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, privateKey_.data()});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &onRequest, this, MHD_OPTION_ARRAY,
                             options.data(), MHD_OPTION_END);
  if (!daemon_)
    throw Error(QStringLiteral("Não foi possível abrir a porta %1 (%2).")
                    .arg(port)
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http")));
  // Asks the daemon for the bound port, since a requested port 0 lets the system choose one.
  port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpServer::~HttpServer() {
  stop();
}

void HttpServer::hold(const std::shared_ptr<Exchange> &exchange) {
  const std::lock_guard lock(heldMutex_);
  held_.insert(exchange);
}

// Erasing an Exchange that was never held, or was already released, does nothing, so both
// onRequest and onCompleted may call this.
void HttpServer::release(const std::shared_ptr<Exchange> &exchange) {
  const std::lock_guard lock(heldMutex_);
  held_.erase(exchange);
}

void HttpServer::stop() {
  // A second call does nothing, so an explicit stop() followed by the destructor works.
  if (!daemon_)
    return;
  // The set is emptied under the lock but answered outside it. dispatch() locks an Exchange and
  // then heldMutex_; answering with heldMutex_ held would take them in the opposite order and
  // could deadlock.
  std::set<std::shared_ptr<Exchange>> waiting;
  {
    const std::lock_guard lock(heldMutex_);
    waiting.swap(held_);
  }
  HttpResponse dropped;
  dropped.drop = true;
  // Resumes the suspended connections first, as the library requires before MHD_stop_daemon.
  for (const auto &exchange : waiting)
    exchange->answer(dropped);
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

} // namespace pontelo::service

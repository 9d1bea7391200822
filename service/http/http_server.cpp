#include "http_server.h"

#include "common/error.h"
#include "common/private_file.h"
#include "forwarded_client.h"
#include "request_framing.h"
#include "start_file.h"
#include "tls_renegotiation.h"

#include <QFile>
#include <arpa/inet.h>
#include <cstdlib>
#include <microhttpd.h>
#include <netinet/in.h>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// TLS 1.2 and 1.3 with forward secrecy and authenticated encryption only: no CBC suites, no
// RSA key exchange, no finite-field groups a client could force down.
constexpr const char *kTlsPriorities =
    "NONE:+VERS-TLS1.3:+VERS-TLS1.2:+AES-256-GCM:+AES-128-GCM:+CHACHA20-POLY1305:+AEAD:"
    "+ECDHE-ECDSA:+ECDHE-RSA:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:+SIGN-ALL:"
    "+COMP-NULL:%SERVER_PRECEDENCE";
constexpr const char *kStrictTransport = "max-age=31536000";
// The form parser's window: a field longer than this reaches us in pieces.
constexpr std::size_t kFormBuffer = 16 * 1024;

} // namespace

// One request from its request line to its answer. Shared between the connection and whoever
// answers it later; the mutex orders an answer from another thread against the suspension.
class Exchange final {
public:
  enum class Phase { Headers, Body, Waiting, Answered };

  Exchange(HttpServer &server, MHD_Connection *connection, std::string target)
      : server(server), connection(connection) {
    request.target = std::move(target);
    request.https = server.https();
  }
  ~Exchange() { closeForm(); }

  void answer(HttpResponse response) {
    const std::lock_guard lock(mutex);
    if (answer_ || finished)
      return;
    answer_ = std::move(response);
    if (suspended) {
      suspended = false;
      MHD_resume_connection(connection);
    }
  }

  // Flushes the last field into the form.
  void closeForm() {
    if (formParser)
      MHD_destroy_post_processor(formParser);
    formParser = nullptr;
  }

  // The body bytes still to come, when the client said how many.
  std::size_t remaining() const { return declared > received ? declared - received : 0; }

  HttpServer &server;
  MHD_Connection *connection;
  HttpRequest request;
  Phase phase = Phase::Headers;
  const Route *route = nullptr;
  std::unique_ptr<BodyBudget::Share> share;
  MHD_PostProcessor *formParser = nullptr;
  QByteArray *field = nullptr; // where the form field being read goes
  std::size_t declared = 0;
  std::size_t received = 0;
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

MHD_Result collectCookie(void *target, MHD_ValueKind, const char *name, const char *value) {
  static_cast<HttpRequest *>(target)->cookies.emplace(name, value ? value : "");
  return MHD_YES;
}

MHD_Result send(MHD_Connection *connection, const HttpRequest &request,
                const HttpResponse &response) {
  if (response.drop)
    return MHD_NO;
  // The library sends from the answer's own bytes, shared rather than copied (a kept page is
  // tens of kibibytes), and lets them go when it is done.
  auto *bytes = new QByteArray(response.body);
  MHD_Response *out = MHD_create_response_from_buffer_with_free_callback_cls(
      std::size_t(bytes->size()), const_cast<char *>(bytes->constData()),
      [](void *kept) { delete static_cast<QByteArray *>(kept); }, bytes);
  if (!out) {
    delete bytes;
    return MHD_NO;
  }
  MHD_add_response_header(out, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
  for (const auto &[name, value] : response.headers)
    MHD_add_response_header(out, name.c_str(), value.c_str());
  if (request.https)
    MHD_add_response_header(out, MHD_HTTP_HEADER_STRICT_TRANSPORT_SECURITY, kStrictTransport);
  if (response.close)
    MHD_add_response_header(out, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status), out);
  MHD_destroy_response(out);
  spdlog::info("{} {} {} {}", request.clientAddress, request.method, request.path, response.status);
  return queued;
}

// Answers before the body is read; the library then closes the connection instead of reading it.
MHD_Result refuse(Exchange &exchange, int status, const QByteArray &text) {
  exchange.phase = Exchange::Phase::Answered;
  HttpResponse response = HttpResponse::text(status, text);
  response.close = true;
  return send(exchange.connection, exchange.request, response);
}

void *onRequestLine(void *cls, const char *uri, MHD_Connection *connection) {
  auto &server = *static_cast<HttpServer *>(cls);
  return new Slot(std::make_shared<Exchange>(server, connection, uri ? uri : ""));
}

void onCompleted(void *, MHD_Connection *connection, void **slotPointer,
                 MHD_RequestTerminationCode) {
  auto *slot = static_cast<Slot *>(*slotPointer);
  if (!slot)
    return;
  {
    const std::lock_guard lock((*slot)->mutex);
    (*slot)->finished = true;
  }
  (*slot)->closeForm();
  (*slot)->share.reset();
  (*slot)->server.shared().connections.answered(connection);
  (*slot)->server.release(*slot);
  delete slot;
  *slotPointer = nullptr;
}

void onConnection(void *cls, MHD_Connection *connection, void **socketContext,
                  MHD_ConnectionNotificationCode code) {
  const HttpServer &server = *static_cast<HttpServer *>(cls);
  ConnectionWatch &watch = server.shared().connections;
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    delete static_cast<RenegotiationRefusal *>(*socketContext);
    *socketContext = nullptr;
    watch.closed(connection);
    return;
  }
  const MHD_ConnectionInfo *socket =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (server.https() && socket)
    if (const MHD_ConnectionInfo *tls =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_GNUTLS_SESSION))
      *socketContext = new RenegotiationRefusal(static_cast<gnutls_session_t>(tls->tls_session),
                                                socket->connect_fd);
  const MHD_ConnectionInfo *peer =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (socket && peer)
    watch.opened(connection, socket->connect_fd, numericAddress(peer->client_addr));
}

MHD_Result admitPeer(void *cls, const sockaddr *address, socklen_t) {
  const ConnectionWatch &watch = static_cast<HttpServer *>(cls)->shared().connections;
  return watch.admits(numericAddress(address)) ? MHD_YES : MHD_NO;
}

MHD_Result takeField(void *cls, MHD_ValueKind, const char *name, const char *, const char *,
                     const char *, const char *data, uint64_t offset, std::size_t size) {
  Exchange &exchange = *static_cast<Exchange *>(cls);
  if (offset == 0)
    exchange.field = exchange.request.form.start(name);
  if (!exchange.field || size == 0)
    return MHD_YES;
  QByteArray &value = *exchange.field;
  // The rest of the body bounds the rest of the value: one allocation instead of doublings.
  if (value.size() + qsizetype(size) > value.capacity())
    value.reserve(value.size() + qsizetype(size + exchange.remaining()));
  value.append(data, qsizetype(size));
  return MHD_YES;
}

void readHeaders(Exchange &exchange, const char *url, const char *method, const char *version) {
  HttpRequest &request = exchange.request;
  request.method = method;
  request.path = pathOfTarget(url);
  request.version = version;
  MHD_get_connection_values(exchange.connection, MHD_HEADER_KIND, &collectHeader, &request);
  MHD_get_connection_values(exchange.connection, MHD_GET_ARGUMENT_KIND, &collectQuery, &request);
  MHD_get_connection_values(exchange.connection, MHD_COOKIE_KIND, &collectCookie, &request);
  const MHD_ConnectionInfo *peer =
      MHD_get_connection_info(exchange.connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  identifyClient(request, numericAddress(peer ? peer->client_addr : nullptr),
                 exchange.server.shared().trustedProxy);
}

// Checks the headers and makes ready for the body; answers at once when the request cannot be
// taken.
MHD_Result begin(Exchange &exchange) {
  const ServerShared &shared = exchange.server.shared();
  HttpRequest &request = exchange.request;
  if (ambiguousFraming(request))
    return refuse(exchange, 400, "pedido ambíguo");
  if (const char *reason = malformedRequest(request))
    return refuse(exchange, 400, reason);
  exchange.route = shared.routes.find(request.method, request.path);
  if (!exchange.route)
    return refuse(exchange, 404, "não encontrado");
  const std::string length = request.header(MHD_HTTP_HEADER_CONTENT_LENGTH);
  exchange.declared = length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10);
  if (exchange.declared > shared.limits.maxBody)
    return refuse(exchange, 413, "corpo grande demais");
  exchange.share = shared.bodies.open(request.clientAddress);
  if (exchange.route->body != BodyUse::None && !exchange.share->grow(exchange.declared))
    return refuse(exchange, 503, "ocupado; tente de novo");
  if (exchange.route->body == BodyUse::Form) {
    request.form = FormBody(exchange.route->fields);
    exchange.formParser =
        MHD_create_post_processor(exchange.connection, kFormBuffer, &takeField, &exchange);
  } else if (exchange.route->body == BodyUse::Whole)
    request.body.reserve(qsizetype(exchange.declared));
  exchange.phase = Exchange::Phase::Body;
  return MHD_YES;
}

// Grows the request's share of the budget to what it holds now: the bytes received, or what its
// kept fields take when that is more. False when that does not fit.
bool holds(Exchange &exchange, std::size_t bytes) {
  return bytes <= exchange.share->held() || exchange.share->grow(bytes - exchange.share->held());
}

// Takes a piece of the body; false when the request must be dropped (over its cap, over the
// budget, or a form that does not parse).
bool takeBody(Exchange &exchange, const char *data, std::size_t size) {
  const ServerShared &shared = exchange.server.shared();
  exchange.received += size;
  if (exchange.received > shared.limits.maxBody)
    return false;
  switch (exchange.route->body) {
  case BodyUse::None:
    return true;
  case BodyUse::Form: {
    // A form that has more fields than its route reads is refused once it is in: the rest is
    // read past, unparsed.
    if (exchange.request.form.overflowing())
      return true;
    if (!holds(exchange, exchange.received))
      return false;
    const bool parsed =
        !exchange.formParser || MHD_post_process(exchange.formParser, data, size) == MHD_YES;
    return parsed &&
           holds(exchange, std::max(exchange.received, exchange.request.form.heldBytes()));
  }
  case BodyUse::Whole:
    if (!holds(exchange, exchange.received))
      return false;
    exchange.request.body.append(data, qsizetype(size));
    return true;
  }
  return false;
}

// Hands the whole request to its route; answers now when it did, or suspends the connection
// until it does.
MHD_Result dispatch(const Slot &exchange) {
  exchange->closeForm();
  exchange->server.shared().connections.received(exchange->connection);
  exchange->phase = Exchange::Phase::Waiting;
  const std::weak_ptr<Exchange> weak = exchange;
  // The body's share of the budget goes with the last copy of the reply: a request queued for the
  // store, or answered by its deadline while still queued, holds its body until its job is done.
  const std::shared_ptr<BodyBudget::Share> share = std::move(exchange->share);
  exchange->route->handler(exchange->request, [weak, share](HttpResponse response) {
    if (const auto alive = weak.lock())
      alive->answer(std::move(response));
  });
  const std::lock_guard lock(exchange->mutex);
  if (exchange->answer_) {
    exchange->phase = Exchange::Phase::Answered;
    return send(exchange->connection, exchange->request, *exchange->answer_);
  }
  exchange->suspended = true;
  exchange->server.hold(exchange);
  MHD_suspend_connection(exchange->connection);
  return MHD_YES;
}

MHD_Result onRequest(void *, MHD_Connection *, const char *url, const char *method,
                     const char *version, const char *data, std::size_t *size, void **slotPointer) {
  const Slot exchange = *static_cast<Slot *>(*slotPointer);
  switch (exchange->phase) {
  case Exchange::Phase::Headers:
    readHeaders(*exchange, url, method, version);
    return begin(*exchange);
  case Exchange::Phase::Body:
    if (*size == 0)
      return dispatch(exchange);
    // Nothing of a body that is dropped reaches the handler.
    if (!takeBody(*exchange, data, *size))
      return MHD_NO;
    *size = 0;
    return MHD_YES;
  case Exchange::Phase::Waiting: {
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

QByteArray readPem(const QString &path, const char *option) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(startFileProblem(path, file.errorString(), option));
  return file.readAll() + '\0';
}

QByteArray readPrivatePem(const QString &path, const char *option) {
  if (const std::optional<QString> exposed = exposedSecret(path))
    throw Error(startFileProblem(path, *exposed, option));
  return readPem(path, option);
}

// Raises Error when the text is not an IP address.
sockaddr_storage socketAddress(const Endpoint &endpoint) {
  sockaddr_storage storage{};
  auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
  auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
  if (inet_pton(AF_INET, endpoint.address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(uint16_t(endpoint.port));
  } else if (inet_pton(AF_INET6, endpoint.address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(uint16_t(endpoint.port));
  } else {
    throw Error(
        QStringLiteral("Endereço inválido: %1").arg(QString::fromStdString(endpoint.address)));
  }
  return storage;
}

} // namespace

HttpServer::HttpServer(const Endpoint &endpoint, const TlsFiles *tls, ServerShared &shared)
    : shared_(shared), https_(tls != nullptr) {
  sockaddr_storage address = socketAddress(endpoint);
  const ServerLimits &limits = shared_.limits;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                   MHD_USE_ERROR_LOG;
  if (address.ss_family == AF_INET6)
    flags |= MHD_USE_IPv6;
  std::vector<MHD_OptionItem> options{
      {MHD_OPTION_SOCK_ADDR, 0, &address},
      {MHD_OPTION_CONNECTION_LIMIT, limits.connections, nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, limits.backlog, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, limits.idleSeconds, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, limits.threads, nullptr},
      {MHD_OPTION_URI_LOG_CALLBACK, intptr_t(&onRequestLine), this},
      {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&onCompleted), nullptr},
      {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&onConnection), this},
  };
  if (shared_.sharedPort)
    options.push_back({MHD_OPTION_LISTENING_ADDRESS_REUSE, 1, nullptr});
  if (tls) {
    if (!MHD_is_feature_supported(MHD_FEATURE_TLS))
      throw Error(QStringLiteral("Esta libmicrohttpd não tem suporte a TLS."));
    certificate_ = readPem(tls->certificate, "cert");
    privateKey_ = readPrivatePem(tls->privateKey, "key");
    flags |= MHD_USE_TLS;
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate_.data()});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, privateKey_.data()});
    options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char *>(kTlsPriorities)});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  daemon_ = MHD_start_daemon(flags, 0, &admitPeer, this, &onRequest, this, MHD_OPTION_ARRAY,
                             options.data(), MHD_OPTION_END);
  if (!daemon_)
    throw Error(QStringLiteral("Não foi possível abrir %1 porta %2 (%3).")
                    .arg(QString::fromStdString(endpoint.address))
                    .arg(endpoint.port)
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http")));
  port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpServer::~HttpServer() {
  stop();
}

void HttpServer::hold(const std::shared_ptr<Exchange> &exchange) {
  const std::lock_guard lock(heldMutex_);
  held_.insert(exchange);
}

void HttpServer::release(const std::shared_ptr<Exchange> &exchange) {
  const std::lock_guard lock(heldMutex_);
  held_.erase(exchange);
}

void HttpServer::stop() {
  if (!daemon_)
    return;
  std::set<std::shared_ptr<Exchange>> waiting;
  {
    const std::lock_guard lock(heldMutex_);
    waiting.swap(held_);
  }
  HttpResponse dropped;
  dropped.drop = true;
  for (const auto &exchange : waiting)
    exchange->answer(dropped);
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

} // namespace pontelo::service

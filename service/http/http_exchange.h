#pragma once

#include "form_body.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pontelo::service {

// One request as it arrived: the target as written on the request line, headers in their order.
struct HttpRequest {
  std::string method;
  std::string target; // path and query, undecoded
  std::string path;   // decoded, without the query
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::map<std::string, std::string> query;   // decoded; the first of repeated names
  std::map<std::string, std::string> cookies; // as the library read the Cookie header
  FormBody form;                              // the fields, for routes that take a form
  QByteArray body; // the bytes as received, for routes that take them whole
  // HTTPS as the client sees it: this listener's, or the trusted proxy's word for it.
  bool https = false;
  // The client's IP address as text ("127.0.0.1", "::1"): the peer's, or, when the peer is the
  // trusted proxy, the one the proxy forwarded. The throttles count by it.
  std::string clientAddress;

  // The first header of that name, whatever its case; empty when absent.
  std::string header(const std::string &name) const;
  std::optional<std::string> queryValue(const std::string &name) const;
  // Empty when absent.
  std::string cookie(const std::string &name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  QByteArray body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Close the connection without an answer.
  bool drop = false;
  // Close the connection once this answer is sent.
  bool close = false;

  static HttpResponse text(int status, const QByteArray &body);
  static HttpResponse html(const QByteArray &page);
  static HttpResponse redirect(const std::string &location);
};

// Answers a request, at once or later from any thread; only the first answer counts.
using Reply = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(const HttpRequest &, const Reply &)>;

} // namespace pontelo::service

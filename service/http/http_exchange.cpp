/*
 * Looks values up in a request already parsed and builds the common responses. Header names are
 * compared without regard to case, in order of arrival, while query and cookie names must match
 * exactly.
 */
#include "http_exchange.h"

#include <algorithm>
#include <strings.h>

namespace pontelo::service {

std::string HttpRequest::header(const std::string &name) const {
  const auto found = std::find_if(headers.begin(), headers.end(), [&name](const auto &h) {
    return strcasecmp(h.first.c_str(), name.c_str()) == 0;
  });
  return found == headers.end() ? std::string() : found->second;
}

// A name that came with an empty value gives an empty string, a missing one nullopt; header() and
// cookie() do not make that difference.
std::optional<std::string> HttpRequest::queryValue(const std::string &name) const {
  const auto found = query.find(name);
  if (found == query.end())
    return std::nullopt;
  return found->second;
}

std::string HttpRequest::cookie(const std::string &name) const {
  const auto found = cookies.find(name);
  return found == cookies.end() ? std::string() : found->second;
}

// The content type stays at the struct's default, plain text in UTF-8.
HttpResponse HttpResponse::text(int status, const QByteArray &body) {
  HttpResponse response;
  response.status = status;
  response.body = body;
  return response;
}

HttpResponse HttpResponse::html(const QByteArray &page) {
  HttpResponse response;
  response.contentType = "text/html; charset=utf-8";
  response.body = page;
  return response;
}

HttpResponse HttpResponse::redirect(const std::string &location) {
  HttpResponse response;
  // 303 has the browser fetch the location with GET, even after a POST, so reloading the page does
  // not send the form again.
  response.status = 303;
  response.headers.emplace_back("Location", location);
  return response;
}

} // namespace pontelo::service

/*
 * Judges a request by its collected headers and its target text alone. Header names are compared
 * without regard to case, and repeats are counted so that a doubled header shows. The checks
 * change nothing in the request; their caller turns the result into an answer.
 */
#include "request_framing.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace pontelo::service {
namespace {

long headerCount(const HttpRequest &request, const char *name) {
  return std::count_if(request.headers.begin(), request.headers.end(),
                       [name](const auto &h) { return strcasecmp(h.first.c_str(), name) == 0; });
}

bool hasLoneCr(const std::string &text) {
  return text.find('\r') != std::string::npos;
}

bool startsWithScheme(const std::string &target, const char *scheme) {
  const std::size_t length = std::strlen(scheme);
  return target.size() >= length && strncasecmp(target.c_str(), scheme, length) == 0;
}

} // namespace

const char *malformedRequest(const HttpRequest &request) {
  for (const auto &[name, value] : request.headers)
    if (hasLoneCr(name) || hasLoneCr(value))
      return "cabeçalho com CR solto";
  if (request.version == "HTTP/1.1" && headerCount(request, "Host") == 0)
    return "pedido HTTP/1.1 sem Host";
  return nullptr;
}

std::string pathOfTarget(const std::string &target) {
  for (const char *scheme : {"http://", "https://"}) {
    if (!startsWithScheme(target, scheme))
      continue;
    const std::size_t path = target.find_first_of("/?", std::strlen(scheme));
    if (path == std::string::npos || target[path] == '?')
      return "/";
    // Without a "?", find gives npos, and npos - path still exceeds what is left, so substr runs
    // to the end.
    return target.substr(path, target.find('?', path) - path);
  }
  return target;
}

bool ambiguousFraming(const HttpRequest &request) {
  const long lengths = headerCount(request, "Content-Length");
  const long encodings = headerCount(request, "Transfer-Encoding");
  if (lengths > 1 || encodings > 1 || (lengths > 0 && encodings > 0))
    return true;
  // "Chunked" passes, "gzip, chunked" does not.
  return encodings == 1 && strcasecmp(request.header("Transfer-Encoding").c_str(), "chunked") != 0;
}

} // namespace pontelo::service

/*
 * Counts a request's framing headers, ignoring case in their names, to spot a body whose end is in
 * doubt.
 */
#include "request_framing.h"

#include <algorithm>
#include <strings.h>

namespace pontelo::service {
namespace {

long headerCount(const HttpRequest &request, const char *name) {
  return std::count_if(request.headers.begin(), request.headers.end(),
                       [name](const auto &h) { return strcasecmp(h.first.c_str(), name) == 0; });
}

} // namespace

bool ambiguousFraming(const HttpRequest &request) {
  const long lengths = headerCount(request, "Content-Length");
  const long encodings = headerCount(request, "Transfer-Encoding");
  if (lengths > 1 || encodings > 1 || (lengths > 0 && encodings > 0))
    return true;
  // At most one of the two headers is left here: "Chunked" passes, "gzip, chunked" is ambiguous,
  // and neither header is fine.
  return encodings == 1 && strcasecmp(request.header("Transfer-Encoding").c_str(), "chunked") != 0;
}

} // namespace pontelo::service

#pragma once

#include "http_exchange.h"

namespace pontelo::service {

// Whether where the body ends could be read two ways: more than one Content-Length, more than one
// Transfer-Encoding or one that is not plain chunked, or both headers at once. A proxy and this
// service could then disagree, and a second request ride inside the first one's body.
bool ambiguousFraming(const HttpRequest &request);

// Why the request is refused with 400 before anything else is read: an HTTP/1.1 request without
// Host, or a header holding a CR that ends no line (a proxy in front may read it as the end of
// the header and this service as part of it). A NUL never gets here: the library refuses one in
// a name and ends a value at it. Null when the request may go on.
const char *malformedRequest(const HttpRequest &request);

// The path of a target in absolute form ("http://host/app.php?x" gives "/app.php"), as HTTP/1.1
// servers must read it; any other target as it is.
std::string pathOfTarget(const std::string &target);

} // namespace pontelo::service

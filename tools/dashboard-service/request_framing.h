#pragma once

#include "http_exchange.h"

namespace pontelo::service {

// Whether where the body ends could be read two ways: more than one Content-Length, more than one
// Transfer-Encoding or one that is not plain chunked, or both headers at once. A proxy and this
// service could then disagree, and a second request ride inside the first one's body.
bool ambiguousFraming(const HttpRequest &request);

} // namespace pontelo::service

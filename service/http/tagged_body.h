#pragma once

#include "http_exchange.h"

#include <QByteArray>
#include <functional>
#include <string>

namespace pontelo::service {

// A body a browser may hold already: the same tag always names the same bytes. Each form is
// made only when it is the one sent.
struct TaggedBody {
  std::string tag; // letters, digits and '-'
  std::function<QByteArray()> plain;
  std::function<QByteArray()> gzip;
};

// The response with the form of the body the client takes (gzip when it says so), its ETag and
// Vary; 304 without a body when the client's If-None-Match holds that ETag already.
HttpResponse taggedAnswer(const HttpRequest &request, HttpResponse response,
                          const TaggedBody &body);
// A short tag for bytes drawn per request.
std::string bytesTag(const QByteArray &bytes);

} // namespace pontelo::service

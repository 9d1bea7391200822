#include "tagged_body.h"

#include "gzip_pieces.h"

#include <QCryptographicHash>

namespace pontelo::service {
namespace {

// If-None-Match compares weakly: "W/" is ignored, and "*" holds every tag.
bool held(const std::string &ifNoneMatch, const std::string &etag) {
  for (const QByteArray &item : QByteArray::fromStdString(ifNoneMatch).split(',')) {
    QByteArray tag = item.trimmed();
    if (tag.startsWith("W/"))
      tag.remove(0, 2);
    if (tag == "*" || tag.toStdString() == etag)
      return true;
  }
  return false;
}

} // namespace

HttpResponse taggedAnswer(const HttpRequest &request, HttpResponse response,
                          const TaggedBody &body) {
  const bool gzip = acceptsGzip(request.header("Accept-Encoding"));
  // Each form has a tag of its own: a cache must never answer one with the other's bytes.
  const std::string etag = '"' + body.tag + (gzip ? "-gz" : "") + '"';
  response.headers.emplace_back("ETag", etag);
  response.headers.emplace_back("Vary", "Accept-Encoding");
  if (held(request.header("If-None-Match"), etag)) {
    response.status = 304;
    response.body.clear();
    return response;
  }
  if (gzip) {
    response.body = body.gzip();
    response.headers.emplace_back("Content-Encoding", "gzip");
  } else {
    response.body = body.plain();
  }
  return response;
}

std::string bytesTag(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(12).toHex().toStdString();
}

} // namespace pontelo::service

#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <string>

namespace pontelo::service {

// One piece of a gzip body, deflated apart and ended on a byte boundary, so that pieces drawn at
// different times (a kept page, the words that change with the clock) join into one body without
// compressing the kept ones again.
struct GzipPiece {
  QByteArray deflated;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// Compressed, for the pieces that are kept.
GzipPiece compressedPiece(const QByteArray &bytes);
// Stored as they are, for a few hundred bytes drawn per request: no compressor to set up.
GzipPiece storedPiece(const QByteArray &bytes);
// The gzip body of the pieces, in order.
QByteArray gzipBody(const QList<const GzipPiece *> &pieces);
// Whether an Accept-Encoding header takes gzip.
bool acceptsGzip(const std::string &acceptEncoding);

} // namespace pontelo::service

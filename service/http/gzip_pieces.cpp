#include "gzip_pieces.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace pontelo::service {
namespace {

// ID1 ID2, deflate, no flags, no time, no extra flags, unknown system.
const char kHeader[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, '\xff'};
// An empty final block with fixed codes: what ends the joined deflate stream.
const char kLastBlock[] = {'\x03', '\x00'};
constexpr qsizetype kStoredBlock = 65535;

std::uint32_t crcOf(const QByteArray &bytes) {
  return std::uint32_t(
      crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

void appendLittleEndian(QByteArray &out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

GzipPiece compressedPiece(const QByteArray &bytes) {
  z_stream stream{};
  // Raw deflate: the gzip header and trailer are written once for the joined body.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("zlib: deflateInit2 failed");
  QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size())) + 16), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef *>(out.data());
  stream.avail_out = uInt(out.size());
  // A sync flush ends on a byte boundary without a final block, so more pieces may follow.
  const int result = deflate(&stream, Z_SYNC_FLUSH);
  const uLong written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_OK || stream.avail_in != 0)
    throw std::runtime_error("zlib: deflate failed");
  out.truncate(qsizetype(written));
  return {out, crcOf(bytes), std::uint64_t(bytes.size())};
}

GzipPiece storedPiece(const QByteArray &bytes) {
  QByteArray out;
  for (qsizetype at = 0; at < bytes.size();) {
    const auto length = std::uint32_t(std::min<qsizetype>(kStoredBlock, bytes.size() - at));
    out.append('\0'); // not final, stored; the rest of the byte is padding
    appendLittleEndian(out, length, 2);
    appendLittleEndian(out, ~length & 0xffff, 2);
    out.append(bytes.constData() + at, length);
    at += length;
  }
  return {out, crcOf(bytes), std::uint64_t(bytes.size())};
}

QByteArray gzipBody(const QList<const GzipPiece *> &pieces) {
  qsizetype total = sizeof kHeader + sizeof kLastBlock + 8;
  for (const GzipPiece *piece : pieces)
    total += piece->deflated.size();
  QByteArray body;
  body.reserve(total);
  body.append(kHeader, sizeof kHeader);
  uLong crc = 0;
  std::uint64_t size = 0;
  for (const GzipPiece *piece : pieces) {
    body.append(piece->deflated);
    crc = crc32_combine(crc, piece->crc, z_off_t(piece->size));
    size += piece->size;
  }
  body.append(kLastBlock, sizeof kLastBlock);
  appendLittleEndian(body, std::uint32_t(crc), 4);
  appendLittleEndian(body, std::uint32_t(size), 4);
  return body;
}

bool acceptsGzip(const std::string &acceptEncoding) {
  for (const QByteArray &item : QByteArray::fromStdString(acceptEncoding).split(',')) {
    const QList<QByteArray> parts = item.split(';');
    const QByteArray coding = parts.first().trimmed().toLower();
    if (coding != "gzip" && coding != "*")
      continue;
    // "gzip;q=0" refuses it.
    for (const QByteArray &parameter : parts.mid(1))
      if (parameter.trimmed().toLower().startsWith("q="))
        return parameter.trimmed().mid(2).toDouble() > 0;
    return true;
  }
  return false;
}

} // namespace pontelo::service

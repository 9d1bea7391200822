/*
 * Covers the joining of gzip pieces, the reading of Accept-Encoding and the cache of drawn pages.
 * Joined bodies are decoded with zlib and compared with the plain text, so the tests do not depend
 * on how the blocks are laid out. The cache tests make pages of a chosen size, keep them under a
 * company and look them up by inputs. Order matters there: a successful find counts as showing the
 * page and changes which one is dropped next.
 */
#include "drawn_pages.h"
#include "gzip_pieces.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

namespace pontelo::service {
namespace {

// What a client's gzip decoder makes of the body; nothing when it refuses it.
std::optional<QByteArray> gunzipped(const QByteArray &body) {
  // Zeroed fields make zlib use its default allocators.
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer, so a bare deflate or
  // zlib stream is refused.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return std::nullopt;
  QByteArray out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
  stream.avail_in = uInt(body.size());
  int result = Z_OK;
  // Anything but Z_OK ends the loop: Z_STREAM_END for a finished body, a data error for a bad
  // checksum or length, and Z_BUF_ERROR when the input runs out early, so a truncated body cannot
  // loop forever.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef *>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
  }
  // Decoding stops at the end of the first gzip member. Bytes left over mean the pieces were not
  // joined into one member, and the body counts as refused.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? std::optional(out) : std::nullopt;
}

// Random bytes do not compress, which forces the large sizes through the deflater. The buffer may
// start uninitialised because the loop writes each byte.
QByteArray noise(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char &c : bytes)
    c = char(QRandomGenerator::global()->bounded(256));
  return bytes;
}

// Pieces deflated apart, stored or empty, join into one body that a gzip decoder reads whole,
// its length and checksum included.
TEST(GzipPieces, PiecesJoinIntoOneBodyAClientReads) {
  const QByteArray page = QByteArray("<p>Vendas hoje</p>").repeated(3000);
  const QByteArray words = "<p>Recebido há 15 s.</p>";
  struct Case {
    const char *what;
    QList<QByteArray> pieces;
    QList<bool> stored;
  };
  // A stored deflate block holds at most 65535 bytes, so the 200000 bytes of noise need at least
  // four blocks.
  const Case cases[] = {
      {"one compressed piece", {page}, {false}},
      {"kept, per request, kept", {page, words, page}, {false, true, false}},
      {"empty pieces", {QByteArray(), words, QByteArray()}, {false, true, true}},
      {"a stored piece beyond one block", {noise(200000)}, {true}},
      {"incompressible bytes", {noise(70000), words}, {false, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QList<GzipPiece> pieces;
    QByteArray whole;
    for (qsizetype i = 0; i < c.pieces.size(); ++i) {
      pieces.append(c.stored[i] ? storedPiece(c.pieces[i]) : compressedPiece(c.pieces[i]));
      whole += c.pieces[i];
    }
    // Pointers are taken once the list is complete, because an append may move the pieces and
    // leave earlier pointers dangling.
    QList<const GzipPiece *> order;
    for (const GzipPiece &piece : pieces)
      order.append(&piece);
    const std::optional<QByteArray> read = gunzipped(gzipBody(order));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, whole);
  }
  // The page is 18 bytes repeated 3000 times, 54000 in all, so its compressed piece must stay
  // under 2700 bytes.
  EXPECT_LT(compressedPiece(page).deflated.size(), page.size() / 20);
}

TEST(GzipPieces, AcceptEncodingTakesGzipUnlessItsWeightIsZero) {
  // The name matches as a whole token in either case, a star stands in for gzip, and a weight of
  // zero refuses it however many decimals it has.
  const std::pair<const char *, bool> cases[] = {
      {"gzip, deflate, br", true},
      {"GZip", true},
      {"br;q=1.0, gzip;q=0.5", true},
      {"*", true},
      {"gzip;q=0", false},
      {"gzip; q=0.000", false},
      {"identity", false},
      {"", false},
      {"x-gzipped, br", false},
      {"deflate, *;q=0", false},
  };
  for (const auto &[header, takes] : cases)
    EXPECT_EQ(acceptsGzip(header), takes) << header;
}

// Time and sizes stay fixed, so a lookup that misses does so because of the one input the case
// changed.
PageInputs inputsOf(qint64 document, const QDate &day, const QByteArray &settings = "s") {
  return {DocumentIdentity{document, QStringLiteral("2026-12-16T10:00:00.000Z"), 100, 1}, day,
          settings};
}

std::shared_ptr<const DrawnPage> pageWith(const PageInputs &inputs, qsizetype bytes) {
  auto page = std::make_shared<DrawnPage>();
  page->inputs = inputs;
  page->plain.before = QByteArray(bytes, 'x');
  return page;
}

const QDate kDay(2026, 12, 16);

// A kept page is found only under its own company and for exactly the inputs it was drawn from.
TEST(DrawnPages, AKeptPageIsFoundOnlyForItsCompanyAndItsInputs) {
  // Both limits are far above one small page, so a miss here comes from the key and not from a
  // page being dropped.
  DrawnPages pages(8, 1 << 20);
  pages.keep(QStringLiteral("a@x.com"), pageWith(inputsOf(7, kDay), 10));
  struct Case {
    const char *what;
    QString email;
    PageInputs inputs;
    bool found;
  };
  const Case cases[] = {
      {"the same inputs", "a@x.com", inputsOf(7, kDay), true},
      {"another company", "b@x.com", inputsOf(7, kDay), false},
      {"a newer document", "a@x.com", inputsOf(8, kDay), false},
      {"the next day", "a@x.com", inputsOf(7, kDay.addDays(1)), false},
      {"other settings", "a@x.com", inputsOf(7, kDay, "t"), false},
      {"no document", "a@x.com", {std::nullopt, kDay, "s"}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(bool(pages.find(c.email, c.inputs)), c.found) << c.what;
}

// However many companies are shown, the cache holds its count and its bytes, dropping the page
// shown longest ago; a page larger than the whole cache is not kept.
TEST(DrawnPages, HoldsAtMostItsEntriesAndItsBytes) {
  DrawnPages pages(3, 1000);
  for (const char *email : {"a@x.com", "b@x.com", "c@x.com"})
    pages.keep(QString::fromLatin1(email), pageWith(inputsOf(1, kDay), 300));
  // Finding a makes b the page shown longest ago. Adding d would give four entries and 1200 bytes
  // of text, over both limits; dropping b brings that back to three and 900.
  ASSERT_TRUE(pages.find(QStringLiteral("a@x.com"), inputsOf(1, kDay)));
  pages.keep(QStringLiteral("d@x.com"), pageWith(inputsOf(1, kDay), 300));
  EXPECT_EQ(pages.size(), 3);
  EXPECT_FALSE(pages.find(QStringLiteral("b@x.com"), inputsOf(1, kDay)));
  // With 900 bytes held, 700 more make 1600, so at least two of the 300-byte pages must go to get
  // down to 1000.
  pages.keep(QStringLiteral("e@x.com"), pageWith(inputsOf(1, kDay), 700));
  EXPECT_LE(pages.bytes(), 1000);
  EXPECT_TRUE(pages.find(QStringLiteral("e@x.com"), inputsOf(1, kDay)));
  // One byte over the whole capacity.
  pages.keep(QStringLiteral("f@x.com"), pageWith(inputsOf(1, kDay), 1001));
  EXPECT_FALSE(pages.find(QStringLiteral("f@x.com"), inputsOf(1, kDay)));
  // A company's newer page replaces its older one.
  pages.keep(QStringLiteral("e@x.com"), pageWith(inputsOf(2, kDay), 100));
  EXPECT_FALSE(pages.find(QStringLiteral("e@x.com"), inputsOf(1, kDay)));
  EXPECT_TRUE(pages.find(QStringLiteral("e@x.com"), inputsOf(2, kDay)));
  EXPECT_LE(pages.bytes(), 1000);
}

} // namespace
} // namespace pontelo::service

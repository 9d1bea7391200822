#pragma once

#include "company_page.h"
#include "gzip_pieces.h"
#include "store_values.h"
#include "tagged_body.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace pontelo::service {

// What a company's page is drawn from, the clock aside: a drawn page is answered again while
// these stay as they were.
struct PageInputs {
  std::optional<DocumentIdentity> document;
  QDate day;           // the company's
  QByteArray settings; // pageSettings of the view
  bool operator==(const PageInputs &) const = default;
};

// One company's page as drawn, plain and deflated, without its clock words.
struct DrawnPage {
  PageInputs inputs;
  QList<QDateTime> arrivals; // newest first, in UTC, as they stood when the page was drawn
  PagePieces plain;
  GzipPiece gzipBefore;
  GzipPiece gzipAfter;
  std::string tag; // names the pieces' bytes
  qsizetype bytes() const;
};

// The page drawn from the view, kept under those inputs.
std::shared_ptr<const DrawnPage> drawnPage(const CompanyView &view, PageInputs inputs,
                                           QList<QDateTime> arrivals);
// The page's body with its clock words as of `now`, for one request.
TaggedBody pageBody(const std::shared_ptr<const DrawnPage> &page, const QDateTime &now);

// The companies' drawn pages, so that a page already drawn costs its copy and nothing more. A page
// is found only under its own company and for exactly its inputs; at most `entries` pages and
// `bytes` bytes are kept, dropping the one shown longest ago. Safe from several threads.
class DrawnPages final {
public:
  DrawnPages(qsizetype entries, qsizetype bytes) : entries_(entries), bytes_(bytes) {}

  std::shared_ptr<const DrawnPage> find(const QString &email, const PageInputs &inputs);
  void keep(const QString &email, std::shared_ptr<const DrawnPage> page);
  qsizetype size() const;
  qsizetype bytes() const;

private:
  struct Entry {
    std::shared_ptr<const DrawnPage> page;
    std::uint64_t lastUse = 0;
  };

  void dropLeastRecent();

  const qsizetype entries_;
  const qsizetype bytes_;
  mutable std::mutex mutex_;
  QHash<QString, Entry> kept_;
  qsizetype held_ = 0;
  std::uint64_t uses_ = 0;
};

} // namespace pontelo::service

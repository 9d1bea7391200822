/*
 * Draws a company page once and serves it many times with fresh clock words. drawnPage takes the
 * pieces before and after those words and compresses both in advance; pageBody makes the words for
 * a given moment and joins the three, plain or as gzip. DrawnPages keeps pages by e-mail within a
 * limit of entries and of bytes, dropping the least recently used. Pages are shared as const, so
 * one dropped from the cache lives on while a body still refers to it.
 */
#include "drawn_pages.h"

#include "arrival_check.h"

#include <algorithm>

namespace pontelo::service {

qsizetype DrawnPage::bytes() const {
  return plain.before.size() + plain.after.size() + gzipBefore.deflated.size() +
         gzipAfter.deflated.size();
}

std::shared_ptr<const DrawnPage> drawnPage(const CompanyView &view, PageInputs inputs,
                                           QList<QDateTime> arrivals) {
  PagePieces plain = companyPagePieces(view);
  auto page = std::make_shared<DrawnPage>();
  page->inputs = std::move(inputs);
  // In UTC, so that each request's check compares instants without local-time conversions.
  for (QDateTime &at : arrivals)
    at = at.toUTC();
  page->arrivals = std::move(arrivals);
  page->gzipBefore = compressedPiece(plain.before);
  page->gzipAfter = compressedPiece(plain.after);
  // Reads the pieces, so it has to come before they are moved into the page. The zero byte marks
  // where the page is cut.
  page->tag = bytesTag(plain.before + '\0' + plain.after);
  page->plain = std::move(plain);
  return page;
}

TaggedBody pageBody(const std::shared_ptr<const DrawnPage> &page, const QDateTime &now) {
  CompanyView clock;
  clock.arrivals = checkArrivals(page->arrivals, now.toUTC());
  clock.now = now;
  const QByteArray words = clockWords(clock);
  // Both bodies are built only when called; the tag needs just the words.
  return {page->tag + '-' + bytesTag(words),
          [page, words] { return page->plain.before + words + page->plain.after; },
          [page, words] {
            const GzipPiece middle = storedPiece(words);
            return gzipBody({&page->gzipBefore, &middle, &page->gzipAfter});
          }};
}

std::shared_ptr<const DrawnPage> DrawnPages::find(const QString &email, const PageInputs &inputs) {
  const std::lock_guard lock(mutex_);
  const auto found = kept_.find(email);
  if (found == kept_.end() || !(found->page->inputs == inputs))
    return nullptr;
  found->lastUse = ++uses_;
  return found->page;
}

void DrawnPages::keep(const QString &email, std::shared_ptr<const DrawnPage> page) {
  const std::lock_guard lock(mutex_);
  // A page above the whole byte limit is refused before anything is removed, so it cannot empty
  // the cache.
  if (entries_ <= 0 || page->bytes() > bytes_)
    return;
  // The company's old page goes first, so that replacing it with one of equal size pushes out
  // nobody else.
  if (const auto old = kept_.find(email); old != kept_.end()) {
    held_ -= old->page->bytes();
    kept_.erase(old);
  }
  // A scan only on a miss of a full cache: cheap beside the drawing it follows.
  while (!kept_.isEmpty() && (kept_.size() >= entries_ || held_ + page->bytes() > bytes_))
    dropLeastRecent();
  // Counted before the insert, which moves the page away.
  held_ += page->bytes();
  kept_.insert(email, Entry{std::move(page), ++uses_});
}

// The caller holds the mutex and has checked that kept_ is not empty.
void DrawnPages::dropLeastRecent() {
  const auto oldest =
      std::min_element(kept_.begin(), kept_.end(),
                       [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; });
  held_ -= oldest->page->bytes();
  kept_.erase(oldest);
}

qsizetype DrawnPages::size() const {
  const std::lock_guard lock(mutex_);
  return kept_.size();
}

qsizetype DrawnPages::bytes() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

} // namespace pontelo::service

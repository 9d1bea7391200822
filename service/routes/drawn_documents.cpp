/*
 * Keeps drawn figures in memory, one entry per e-mail, with find, keep and size each holding the
 * mutex throughout. A hit and a keep both stamp the entry from a growing counter, so the smallest
 * stamp marks the one to drop.
 */
#include "drawn_documents.h"

#include <algorithm>

namespace pontelo::service {

std::optional<QString> DrawnDocuments::find(const QString &email,
                                            const DocumentIdentity &identity) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(email);
  // An entry for another document stays until keep() overwrites it under the same key, which drops
  // no other company.
  if (found == entries_.end() || !(found->identity == identity))
    return std::nullopt;
  found->lastUse = ++uses_;
  return found->figures;
}

void DrawnDocuments::keep(const QString &email, const DocumentIdentity &identity,
                          const QString &figures) {
  const std::lock_guard lock(mutex_);
  if (capacity_ <= 0)
    return;
  // A scan only on a miss of a full cache: cheap beside the drawing it follows.
  if (!entries_.contains(email) && entries_.size() >= capacity_)
    entries_.erase(
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; }));
  entries_.insert(email, Entry{identity, figures, ++uses_});
}

qsizetype DrawnDocuments::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

} // namespace pontelo::service

/*
 * Caches one parsed document per company behind a mutex. uses_ goes up with each hit and each
 * keep, and the entry with the smallest lastUse is evicted first.
 */
#include "parsed_documents.h"

#include <algorithm>

namespace pontelo::service {

std::optional<QJsonObject> ParsedDocuments::find(const QString &email,
                                                 const DocumentIdentity &identity) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(email);
  // An entry for another document of the same company is a miss; it stays until keep() overwrites
  // it.
  if (found == entries_.end() || !(found->identity == identity))
    return std::nullopt;
  found->lastUse = ++uses_;
  return found->parse;
}

void ParsedDocuments::keep(const QString &email, const DocumentIdentity &identity,
                           const QJsonObject &parse) {
  const std::lock_guard lock(mutex_);
  // Also keeps the eviction below from running on an empty map, where there is no entry to erase.
  if (capacity_ <= 0)
    return;
  // A scan only on a miss of a full cache: cheap beside the parse it follows.
  if (!entries_.contains(email) && entries_.size() >= capacity_)
    entries_.erase(
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; }));
  entries_.insert(email, Entry{identity, parse, ++uses_});
}

qsizetype ParsedDocuments::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

} // namespace pontelo::service

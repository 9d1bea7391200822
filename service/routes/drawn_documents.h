#pragma once

#include "store_values.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

namespace pontelo::service {

// The figures drawn from each company's newest document, kept under the stored document's
// identity so that a page is drawn without reading, parsing and drawing the document again, and a
// newer document, posted through whichever process, is never hidden behind older figures. Holds
// at most `capacity` companies, dropping the one shown longest ago; safe to use from several
// threads.
class DrawnDocuments final {
public:
  explicit DrawnDocuments(qsizetype capacity) : capacity_(capacity) {}

  // The figures kept for exactly that document; nothing when another one or none is kept.
  std::optional<QString> find(const QString &email, const DocumentIdentity &identity);
  void keep(const QString &email, const DocumentIdentity &identity, const QString &figures);
  qsizetype size() const;

private:
  struct Entry {
    DocumentIdentity identity;
    QString figures; // shared, never modified: copies are safe on any thread
    std::uint64_t lastUse = 0;
  };

  const qsizetype capacity_;
  mutable std::mutex mutex_;
  QHash<QString, Entry> entries_;
  std::uint64_t uses_ = 0;
};

} // namespace pontelo::service

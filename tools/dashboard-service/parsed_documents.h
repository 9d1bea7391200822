#pragma once

#include "company_store.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

namespace pontelo::service {

// The parse of each company's newest document, kept under the stored document's identity so that
// a page is drawn without reading and parsing the document again, and a newer document, posted
// through whichever process, is never hidden behind an older parse. Holds at most `capacity`
// companies, dropping the one shown longest ago; safe to use from several threads.
class ParsedDocuments final {
public:
  explicit ParsedDocuments(qsizetype capacity) : capacity_(capacity) {}

  // The parse kept for exactly that document; nothing when another one or none is kept.
  std::optional<QJsonObject> find(const QString &email, const DocumentIdentity &identity);
  void keep(const QString &email, const DocumentIdentity &identity, const QJsonObject &parse);
  qsizetype size() const;

private:
  struct Entry {
    DocumentIdentity identity;
    QJsonObject parse; // shared, never modified: copies are safe on any thread
    std::uint64_t lastUse = 0;
  };

  const qsizetype capacity_;
  mutable std::mutex mutex_;
  QHash<QString, Entry> entries_;
  std::uint64_t uses_ = 0;
};

} // namespace pontelo::service

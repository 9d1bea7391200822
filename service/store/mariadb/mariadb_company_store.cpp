#include "mariadb_company_store.h"

#include "document_procedure.h"
#include "one_trip_call.h"
#include "stored_values.h"

namespace pontelo::service {

namespace {

// A zone read for a post can change before the post reaches the row; a few such races in a row
// are a store that keeps changing it.
constexpr int kZoneReads = 3;

} // namespace

DocumentOutcome MariadbCompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                                  const Headline &headline,
                                                  const PresentedKey &presented) {
  const QString company = companyKey(email);
  const CompanyTurns::Turn turn(turns_, company);
  for (int read = 1;; ++read) {
    const std::optional<QString> kept = zones_.find(company);
    const QString zone = kept ? *kept : storedZone(company);
    // Nothing: the zone changed since it was read.
    const std::optional<DocumentOutcome> outcome =
        database_.writeInOneStatement([&](StoreConnection &db) -> std::optional<DocumentOutcome> {
          const QDateTime now = clock_.now().toTimeZone(zoneOrDefault(zone));
          const QDate today = now.date();
          // A refusal is caught here, inside the work, so that the connection is kept: the
          // procedure rolled back before raising it.
          try {
            callInOneTrip(db, kSaveDocumentName,
                          {company, nullWhenEmpty(presented.digest()), storedTime(now),
                           today.toString(Qt::ISODate), nullWhenMissing(headline.daySales),
                           nullWhenMissing(headline.dayProfit), document,
                           today.addDays(-kHistoryDays).toString(Qt::ISODate), kPostsPerDay, zone});
            return DocumentOutcome::Stored;
          } catch (const StoreError &e) {
            if (e.code() == kNotRegisteredCode)
              return DocumentOutcome::NotRegistered;
            if (e.code() == kWrongKeyCode)
              return DocumentOutcome::WrongKey;
            if (e.code() == kZoneChangedCode && read < kZoneReads)
              return std::nullopt;
            throw;
          }
        });
    if (!outcome) {
      zones_.forget(company);
      continue;
    }
    if (*outcome == DocumentOutcome::Stored && !kept)
      zones_.keep(company, zone);
    return *outcome;
  }
}

// A temporary table outlives a transaction rolled back on MariaDB: one left by a failed fill goes
// first.
void MariadbCompanyStore::fill(const StoreFill &fill) {
  database_.write(
      [&](StoreConnection &db) { fillRows(db, fill, "DROP TEMPORARY TABLE IF EXISTS momentos"); });
}

QByteArray MariadbCompanyStore::signingKey(const QByteArray &candidate) {
  return keptSigningKey(candidate, "INSERT IGNORE INTO chaves_servico (nome, valor) VALUES (?, ?)");
}

} // namespace pontelo::service

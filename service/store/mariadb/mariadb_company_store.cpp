#include "mariadb_company_store.h"

#include "document_procedure.h"
#include "one_trip_call.h"
#include "stored_values.h"

namespace pontelo::service {

DocumentOutcome MariadbCompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                                  const Headline &headline,
                                                  const PresentedKey &presented) {
  DocumentOutcome outcome = DocumentOutcome::Stored;
  // Read before the procedure's transaction: a zone chosen meanwhile files the next post.
  const QTimeZone zone = companyZone(email);
  database_.writeInOneStatement([&](StoreConnection &db) {
    const QDateTime now = clock_.now().toTimeZone(zone);
    const QDate today = now.date();
    // A refusal is caught here, inside the work, so that the connection is kept: the procedure
    // rolled back before raising it.
    try {
      callInOneTrip(db, kSaveDocumentName,
                    {companyKey(email), nullWhenEmpty(presented.digest()), storedTime(now),
                     today.toString(Qt::ISODate), nullWhenMissing(headline.daySales),
                     nullWhenMissing(headline.dayProfit), document,
                     today.addDays(-kHistoryDays).toString(Qt::ISODate), kPostsPerDay});
      outcome = DocumentOutcome::Stored;
    } catch (const StoreError &e) {
      if (e.code() == kNotRegisteredCode)
        outcome = DocumentOutcome::NotRegistered;
      else if (e.code() == kWrongKeyCode)
        outcome = DocumentOutcome::WrongKey;
      else
        throw;
    }
  });
  return outcome;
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

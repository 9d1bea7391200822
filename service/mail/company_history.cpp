#include "company_history.h"

namespace pontelo::service {
namespace {

std::optional<double> daySales(const std::optional<Headline> &headline) {
  return headline ? headline->daySales : std::nullopt;
}

} // namespace

// Anchored to the document, so the figures kept with it stay right until the next one.
SalesHistory salesHistory(const CompanyStore &store, const QString &email,
                          const StoredDocument &document, const QTimeZone &zone) {
  const QDateTime at = document.receivedAt.toTimeZone(zone);
  return {at, store.dailySales(email), daySales(store.headlineAt(email, at.addDays(-7))),
          daySales(store.headlineAt(email, at.addDays(-1)))};
}

QString shopName(const CompanyStore &store, const QString &email) {
  const std::optional<Registration> registration = store.registration(email);
  return registration && !registration->fantasia.trimmed().isEmpty()
             ? registration->fantasia.trimmed()
             : email;
}

} // namespace pontelo::service

#pragma once

#include "company_store.h"

namespace pontelo::service {

// What both engines run alike: the accounts and the reads, in the SQL both understand. An engine
// adds its post.
class SqlCompanyStore : public CompanyStore {
public:
  bool saveRegistration(const Registration &registration, const RegistrationWrite &write) override;
  bool changePassword(const QString &email, const QString &oldHash, const QString &newHash,
                      const QString &keptSession = {}) override;
  void openNewInstallation(const QString &email, const QDateTime &until) override;
  bool approve(const QString &email, const QString &claimHash) override;

  std::optional<Account> account(const QString &email) const override;
  std::optional<Registration> registration(const QString &email) const override;
  std::optional<StoredDocument> lastDocument(const QString &email) const override;
  std::optional<DocumentIdentity> lastDocumentIdentity(const QString &email) const override;
  QList<QDateTime> arrivals(const QString &email, int count) const override;
  QList<DaySales> dailySales(const QString &email) const override;
  std::optional<Headline> headlineAt(const QString &email, const QDateTime &at) const override;
  QList<Company> companies() const override;
  QList<DocumentAge> documentAges() const override;

protected:
  SqlCompanyStore(const StoreDatabase &database, const Clock &clock)
      : database_(database), clock_(clock) {}

  // fill()'s rows, inside its transaction; dropMoments drops the table of its posts, which the
  // engine keeps for the connection when any.
  void fillRows(StoreConnection &db, const StoreFill &fill, const char *dropMoments) const;

  const StoreDatabase &database_;
  const Clock &clock_;
};

} // namespace pontelo::service

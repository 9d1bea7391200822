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
  void openSession(const QString &token, const QString &email, bool mustChangePassword,
                   const QDateTime &expires, const QDateTime &now) override;
  std::optional<Session> session(const QString &token, const QDateTime &now) const override;
  std::optional<PageState> pageState(const QString &token, const QDateTime &now) const override;
  void closeSession(const QString &token) override;
  bool takeNewCompany(const QString &address, const QDateTime &now,
                      const RegistrationLimits &limits) override;
  void updateLoginWaits(const QString &address, const QString &emailKey, qint64 now,
                        qint64 forgetBefore, const LoginDecision &decide) override;
  void finishLoginCheck(const QString &address, const QString &emailKey, bool succeeded) override;
  void takeWrite() const override;
  QList<Company> companies() const override;
  QList<DocumentAge> documentAges() const override;

protected:
  SqlCompanyStore(const StoreDatabase &database, const Clock &clock)
      : database_(database), clock_(clock) {}

  // The signing key held, written first as `candidate` by keepUnlessHeld (the engine's insert that
  // keeps the row already there).
  QByteArray keptSigningKey(const QByteArray &candidate, const char *keepUnlessHeld) const;
  // fill()'s rows, inside its transaction; dropMoments drops the table of its posts, which the
  // engine keeps for the connection when any.
  void fillRows(StoreConnection &db, const StoreFill &fill, const char *dropMoments) const;

  const StoreDatabase &database_;
  const Clock &clock_;
};

} // namespace pontelo::service

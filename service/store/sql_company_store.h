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

  QTimeZone companyZone(const QString &email) const override;
  bool setCompanyZone(const QString &email, const QByteArray &zoneId) override;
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
  MailSettings mailSettings(const QString &email) const override;
  void saveMailChoices(const QString &email, const MailChoices &choices) override;
  bool askMailAddress(const QString &email, const QString &address, const QDateTime &until,
                      const QDateTime &replacesBefore) override;
  bool confirmMailAddress(const QString &email, const QString &address,
                          const QDateTime &now) override;
  void unsubscribe(const QString &email, MailKind kind) override;
  QList<MailCompany> mailCompanies() const override;
  QList<QDateTime> postTimes(const QString &email, const QDate &since) const override;
  bool queueSilence(const QString &email, const QDateTime &lastPost, const OutgoingMail &mail,
                    const QDateTime &now) override;
  bool queueReturn(const QString &email, const QDateTime &silentSince, const OutgoingMail &mail,
                   const QDateTime &now) override;
  bool queueSummary(const QString &email, const QDate &day, const OutgoingMail &mail,
                    const QDateTime &now) override;
  void queueMail(const QString &email, const OutgoingMail &mail, const QDateTime &now) override;
  std::optional<QueuedMail> claimMail(const QDateTime &now, const QDateTime &staleBefore) override;
  void mailSent(qint64 id, const QDateTime &at) override;
  void mailPostponed(qint64 id, const QDateTime &nextTry) override;
  void mailDropped(qint64 id) override;
  void takeWrite() const override;
  QList<Company> companies() const override;
  QList<DocumentAge> documentAges() const override;

protected:
  SqlCompanyStore(const StoreDatabase &database, const Clock &clock)
      : database_(database), clock_(clock) {}

  // The zone a company's row holds (null or empty: none chosen), else the clock's.
  QTimeZone zoneOrDefault(const QVariant &stored) const;
  // The zone as the company's row holds it; empty when none was chosen.
  QString storedZone(const QString &email) const;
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

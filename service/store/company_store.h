#pragma once

#include "common/clock.h"
#include "installation_key.h"
#include "mail_values.h"
#include "store_database.h"
#include "store_values.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

namespace pontelo::service {

// Everything the service keeps: companies, their panel passwords, installation keys and
// documents, the sessions, the login waits, the registration quota and the signing key; one
// implementation per engine (sqlite/, mariadb/), each with its own SQL. Every write is one
// transaction, so a full disk, a crash or a second process writing at once leaves a whole state,
// never a mix. What a company can fill is bounded: its last document, the last document of each
// earlier day and the headline of each post, for kHistoryDays, at most kPostsPerDay headlines a
// day.
class CompanyStore {
public:
  static constexpr int kHistoryDays = 62;
  static constexpr int kPostsPerDay = 1440;

  virtual ~CompanyStore() = default;

  // A post, as every engine keeps it:
  // - refused NotRegistered unless the company registered (an e-mail only approved is not), and
  //   WrongKey when a key is bound to it and the one presented is not that key (none presented,
  //   malformed or another); while none is bound, any key or none is taken;
  // - its headline (the day's sales and profit) is kept under the day it is in the company's zone
  //   (companyZone);
  //   beyond kPostsPerDay headlines a day, the day's oldest goes;
  // - of each day only the last document stays: a later post that day rewrites that day's row
  //   under a new version, so every post gives a new DocumentIdentity;
  // - the company's first post of a day removes its documents and headlines older than
  //   kHistoryDays; other companies' rows stay;
  // - posts for one company through several processes are written one after the other, and a
  //   post costs the same however many companies, days and posts the store holds.
  // Raises Error when it could not be stored; nothing of it is then kept.
  virtual DocumentOutcome saveDocument(const QString &email, const QByteArray &document,
                                       const Headline &headline, const PresentedKey &key) = 0;
  // False when the account is no longer as write.basis says; nothing changes then.
  virtual bool saveRegistration(const Registration &registration,
                                const RegistrationWrite &write) = 0;
  // Replaces the password when the stored hash is still oldHash; the password is no longer the
  // initial one.
  // In the same write, every session of the e-mail ends but keptSession (the token of the one
  // that changed it, when any), which no longer asks for a new password: a session opened with the
  // old password never outlives the change, whichever process it was opened on.
  virtual bool changePassword(const QString &email, const QString &oldHash, const QString &newHash,
                              const QString &keptSession = {}) = 0;
  // Lets the next registration with another key bind it, until `until`.
  virtual void openNewInstallation(const QString &email, const QDateTime &until) = 0;
  // An e-mail the operator lets register, with the hash of the code that opens its first login.
  // False when its owner already chose a password.
  virtual bool approve(const QString &email, const QString &claimHash) = 0;

  // The shop's own zone, which decides its days: the one its owner chose, else the service's (the
  // clock's). A post is filed under the day it is in that zone, and the page, its comparisons and
  // the stored days follow it.
  virtual QTimeZone companyZone(const QString &email) const = 0;
  // The owner's choice, one of kShopZones; false when the company is unknown. The newest document
  // gets a new identity in the same write, so that figures drawn in the former zone are drawn
  // again by every process.
  virtual bool setCompanyZone(const QString &email, const QByteArray &zoneId) = 0;

  virtual std::optional<Account> account(const QString &email) const = 0;
  virtual std::optional<Registration> registration(const QString &email) const = 0;
  virtual std::optional<StoredDocument> lastDocument(const QString &email) const = 0;
  // The newest document's identity, without reading it.
  virtual std::optional<DocumentIdentity> lastDocumentIdentity(const QString &email) const = 0;
  // When the most recent posts arrived, newest first.
  virtual QList<QDateTime> arrivals(const QString &email, int count) const = 0;
  // Oldest day first. Read from the one document kept for each day, so its cost follows the days
  // kept, not the posts.
  virtual QList<DaySales> dailySales(const QString &email) const = 0;
  // The headline of the last post of at's day (in at's zone) received by `at`; none when that day
  // had no post by then.
  virtual std::optional<Headline> headlineAt(const QString &email, const QDateTime &at) const = 0;
  // Sessions, by their cookie's token, of which the store keeps only a digest: its rows open no
  // session. Opening one removes those expired by `now`.
  virtual void openSession(const QString &token, const QString &email, bool mustChangePassword,
                           const QDateTime &expires, const QDateTime &now) = 0;
  // None when unknown or expired by `now`.
  virtual std::optional<Session> session(const QString &token, const QDateTime &now) const = 0;
  // The session with its company's page state, in one read; none when the session is unknown or
  // expired by `now`.
  virtual std::optional<PageState> pageState(const QString &token, const QDateTime &now) const = 0;
  virtual void closeSession(const QString &token) = 0;

  // Counts a new company from the address at `now`; false, counting nothing, when the hour before
  // already holds a limit's worth. Every process of one store counts alike.
  virtual bool takeNewCompany(const QString &address, const QDateTime &now,
                              const RegistrationLimits &limits) = 0;

  // Login waits, by client address and by a digest of the e-mail typed. In one write: forgets the
  // waits over before forgetBefore (an e-mail's only once no check of it runs at now), reads both
  // locked and writes back what decide returns; nothing when it returns none.
  using LoginDecision = std::function<std::optional<LoginWaits>(const LoginWaits &)>;
  virtual void updateLoginWaits(const QString &address, const QString &emailKey, qint64 now,
                                qint64 forgetBefore, const LoginDecision &decide) = 0;
  // The e-mail's check ends; after a success, both waits go.
  virtual void finishLoginCheck(const QString &address, const QString &emailKey,
                                bool succeeded) = 0;

  // The key the service signs with: `candidate` when the store holds none yet, else the one held,
  // so that two processes starting on a new store agree.
  virtual QByteArray signingKey(const QByteArray &candidate) = 0;

  // Writes the fill in one transaction, unchecked and unpruned: a store as a service that ran for
  // months would have left it, far quicker than posting, for benchmarks and tests. Each post must
  // be one saveDocument keeps.
  virtual void fill(const StoreFill &fill) = 0;

  // Raises StoreError unless the store takes a write now; writes nothing.
  virtual void takeWrite() const = 0;

  // The owner's e-mails. A company's settings, the defaults while it has none.
  virtual MailSettings mailSettings(const QString &email) const = 0;
  // Writes the choices; the address only as confirmed, what the mails stand at stays.
  virtual void saveMailChoices(const QString &email, const MailChoices &choices) = 0;
  // An address the owner asked the mails to go to, until its link is opened or `until` passes;
  // false, writing nothing, while an address asked earlier is pending until replacesBefore or
  // later (one asked too recently: the caller sends no second confirmation).
  virtual bool askMailAddress(const QString &email, const QString &address, const QDateTime &until,
                              const QDateTime &replacesBefore) = 0;
  // Makes the asked address the mails' one; false when it is not the one pending by `now`.
  virtual bool confirmMailAddress(const QString &email, const QString &address,
                                  const QDateTime &now) = 0;
  virtual void unsubscribe(const QString &email, MailKind kind) = 0;
  // The companies with any kind on, or a silence still to be closed.
  virtual QList<MailCompany> mailCompanies() const = 0;
  // When each post since `since` (the shop's day) arrived, oldest first.
  virtual QList<QDateTime> postTimes(const QString &email, const QDate &since) const = 0;
  // Each queues its mail in the same write as the company's new state, and only when the state
  // was still the one before it: of several processes, one queues.
  //   The shop fell silent after lastPost.
  virtual bool queueSilence(const QString &email, const QDateTime &lastPost,
                            const OutgoingMail &mail, const QDateTime &now) = 0;
  //   Posts came back after the silence after silentSince.
  virtual bool queueReturn(const QString &email, const QDateTime &silentSince,
                           const OutgoingMail &mail, const QDateTime &now) = 0;
  //   The summary of the day.
  virtual bool queueSummary(const QString &email, const QDate &day, const OutgoingMail &mail,
                            const QDateTime &now) = 0;
  virtual void queueMail(const QString &email, const OutgoingMail &mail, const QDateTime &now) = 0;
  // The oldest message due by `now` that no process holds (or whose claim is older than
  // staleBefore), claimed in its own committed write; none when nothing is due.
  virtual std::optional<QueuedMail> claimMail(const QDateTime &now,
                                              const QDateTime &staleBefore) = 0;
  virtual void mailSent(qint64 id, const QDateTime &at) = 0;
  // Released, to be tried again at nextTry.
  virtual void mailPostponed(qint64 id, const QDateTime &nextTry) = 0;
  virtual void mailDropped(qint64 id) = 0;

  // Every company that posted a document or registered, by e-mail, with its last document.
  virtual QList<Company> companies() const = 0;
  // The newest document of every company that has one; one index lookup per company.
  virtual QList<DocumentAge> documentAges() const = 0;
};

// The store of the database's engine, on that database and clock.
std::unique_ptr<CompanyStore> openCompanyStore(const StoreDatabase &database, const Clock &clock);

} // namespace pontelo::service

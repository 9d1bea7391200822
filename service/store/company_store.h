#pragma once

#include "common/clock.h"
#include "installation_key.h"
#include "store_database.h"
#include "store_values.h"

#include <QList>
#include <QString>
#include <optional>

namespace pontelo::service {

// Companies, their panel passwords, installation keys and documents in the store's database.
// Every write is one transaction, so a full disk, a crash or a second process writing at once
// leaves a whole state, never a mix. What a
// company can fill is bounded: its last document, the last document of each earlier day and the
// headline of each post, for kHistoryDays, at most kPostsPerDay headlines a day.
class CompanyStore final {
public:
  static constexpr int kHistoryDays = 62;
  static constexpr int kPostsPerDay = 1440;

  CompanyStore(const StoreDatabase &database, const Clock &clock)
      : database_(database), clock_(clock) {}

  // Stores the document for a registered company when the key is the one bound to it, or when
  // none is bound yet. Raises Error when it could not be stored; nothing of it is then kept.
  DocumentOutcome saveDocument(const QString &email, const QByteArray &document,
                               const Headline &headline, const PresentedKey &key);
  // False when the account is no longer as write.basis says; nothing changes then.
  bool saveRegistration(const Registration &registration, const RegistrationWrite &write);
  // Replaces the password when the stored hash is still oldHash; the password is no longer the
  // initial one.
  // In the same write, every session of the e-mail ends but keptSession (the token of the one
  // that changed it, when any), which no longer asks for a new password: a session opened with the
  // old password never outlives the change, whichever process it was opened on.
  bool changePassword(const QString &email, const QString &oldHash, const QString &newHash,
                      const QString &keptSession = {});
  // Lets the next registration with another key bind it, until `until`.
  void openNewInstallation(const QString &email, const QDateTime &until);
  // An e-mail the operator lets register, with the hash of the code that opens its first login.
  // False when its owner already chose a password.
  bool approve(const QString &email, const QString &claimHash);

  std::optional<Account> account(const QString &email) const;
  std::optional<Registration> registration(const QString &email) const;
  std::optional<StoredDocument> lastDocument(const QString &email) const;
  // The newest document's identity, without reading it.
  std::optional<DocumentIdentity> lastDocumentIdentity(const QString &email) const;
  // When the most recent posts arrived, newest first.
  QList<QDateTime> arrivals(const QString &email, int count) const;
  // Oldest day first. Read from the one document kept for each day, so its cost follows the days
  // kept, not the posts.
  QList<DaySales> dailySales(const QString &email) const;
  // The headline of the last post of at's day (in at's zone) received by `at`; none when that day
  // had no post by then.
  std::optional<Headline> headlineAt(const QString &email, const QDateTime &at) const;
  // Every company that posted a document or registered, by e-mail, with its last document.
  QList<Company> companies() const;
  // The newest document of every company that has one; one index lookup per company.
  QList<DocumentAge> documentAges() const;

private:
  // A post on MariaDB: one call of the procedure the schema keeps there.
  DocumentOutcome saveInOneCall(const QString &email, const QByteArray &document,
                                const Headline &headline, const PresentedKey &key) const;
  // The company's first post of the day on SQLite: removes the days beyond those kept and counts
  // the day's headlines already stored (some, after a clock set back).
  int startDay(StoreConnection &db, const QString &company, const QDate &day) const;

  const StoreDatabase &database_;
  const Clock &clock_;
};

} // namespace pontelo::service

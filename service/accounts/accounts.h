#pragma once

#include "company_store.h"
#include "installation_key.h"
#include "registration_mode.h"
#include "registration_quota.h"

#include <chrono>

namespace pontelo::service {

enum class LoginOutcome { Refused, Accepted, MustChangePassword };

// Why a registration was or was not taken, for the service's log.
enum class RegistrationOutcome {
  Accepted,
  NotApproved,    // approval mode, and the operator did not add the e-mail
  KeyMissing,     // the company has a key and the registration carries none
  WrongKey,       // the company has another key, and no window for a new installation is open
  NotPaired,      // a key for a company that has none, without the claim code or the window
  WrongClaimCode, // the same, and the password sent is not the company's unused claim code
  Limit,          // open registration created as many companies as it may for now
  Changed,        // the company changed while the registration was decided
};

// The panel accounts and who may write for a company. A registration never changes a company's
// password. Open mode trusts the first program to register an e-mail (within the quota); from then
// on a registration carrying the company's key updates its data, and a registration with another
// key binds it only while the owner's window for a new installation is open. In approval mode only
// e-mails the operator added register, and the till binds its key by sending the operator's claim
// code as its panel password, which also opens the owner's first login. A company an older
// program registered without a key takes keyless registrations of its data, and binds a key only
// through the window or the claim code. Slow (password hashing): call it off the network threads.
class Accounts final {
public:
  static constexpr std::chrono::minutes kNewInstallationWindow{15};

  Accounts(CompanyStore &store, RegistrationMode mode, const RegistrationQuota &quota,
           const Clock &clock);

  RegistrationOutcome registerCompany(const Registration &registration, const QString &password,
                                      const PresentedKey &key, const std::string &clientAddress);
  // Unknown e-mails cost the same hash as known ones and get the same answer.
  LoginOutcome login(const QString &email, const QString &password) const;
  // False when the current password is wrong or the new one is not acceptable. Every session of
  // the e-mail but keptSession (a token) ends with the change.
  bool changePassword(const QString &email, const QString &current, const QString &chosen,
                      const QString &keptSession = {});
  // Until when the next registration with a new key binds it.
  QDateTime openNewInstallation(const QString &email);

  // What a new password must be, in words for the form.
  static QString passwordRule();
  static bool acceptable(const QString &chosen, const QString &current);

  RegistrationMode mode() const { return mode_; }

private:
  RegistrationOutcome registerNew(const Registration &registration, const QString &password,
                                  const PresentedKey &key, const std::string &clientAddress);
  // Whether this registration may bind its key to the company; the reason when it may not.
  std::optional<RegistrationOutcome> pairingRefusal(const Account &account, const QString &password,
                                                    const PresentedKey &key) const;
  bool holdsClaimCode(const Account &account) const;
  bool windowOpen(const Account &account) const;

  CompanyStore &store_;
  RegistrationMode mode_;
  const RegistrationQuota &quota_;
  const Clock &clock_;
  QString unknownAccountHash_; // checked against when the e-mail has no account
};

} // namespace pontelo::service

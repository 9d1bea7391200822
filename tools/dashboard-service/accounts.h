#pragma once

#include "company_store.h"
#include "installation_key.h"
#include "registration_mode.h"

#include <chrono>

namespace pontelo::service {

enum class LoginOutcome { Refused, Accepted, MustChangePassword };

// Why a registration was or was not taken, for the service's log.
enum class RegistrationOutcome { Accepted, NotApproved, WrongKey, WrongPassword, Changed };

// The panel accounts and who may write for a company. The first registration carrying an
// installation key binds it; from then on only that key registers again, unless the owner opened
// a short window for a new installation. Before a key is bound (companies of older programs) the
// password a registration carries decides, as it always did. In approval mode only e-mails the
// operator added register, and their first login takes the operator's claim code, never the
// password the program sends. Slow (password hashing): call it off the network threads.
class Accounts final {
public:
  static constexpr std::chrono::minutes kNewInstallationWindow{15};

  Accounts(CompanyStore &store, RegistrationMode mode, const Clock &clock);

  RegistrationOutcome registerCompany(const Registration &registration, const QString &password,
                                      const PresentedKey &key);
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

private:
  bool windowOpen(const Account &account) const;

  CompanyStore &store_;
  RegistrationMode mode_;
  const Clock &clock_;
  QString unknownAccountHash_; // checked against when the e-mail has no account
};

} // namespace pontelo::service

#pragma once

#include "company_store.h"

namespace pontelo::service {

enum class LoginOutcome { Refused, Accepted, MustChangePassword };

// The panel accounts: the password a registration carries is only the initial one; once the
// owner chose another, a registration must carry the current one. Slow (password hashing): call
// it off the network threads.
class Accounts final {
public:
  explicit Accounts(CompanyStore &store) : store_(store) {}

  // False when refused; nothing changes then.
  bool registerCompany(Registration registration, const QString &password);
  LoginOutcome login(const QString &email, const QString &password) const;
  // False when the current password is wrong or the new one is not acceptable.
  bool changePassword(const QString &email, const QString &current, const QString &chosen);

  // What a new password must be, in words for the form.
  static QString passwordRule();
  static bool acceptable(const QString &chosen, const QString &current);

private:
  CompanyStore &store_;
};

} // namespace pontelo::service

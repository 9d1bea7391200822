#include "accounts.h"

#include "password_hash.h"

namespace pontelo::service {

bool Accounts::registerCompany(Registration registration, const QString &password) {
  const std::optional<Account> current = store_.account(registration.email);
  if (current && !current->initialPassword) {
    if (!passwordMatches(password, current->passwordHash))
      return false;
    registration.passwordHash = current->passwordHash;
    return store_.saveRegistration(registration, current->passwordHash);
  }
  registration.passwordHash = passwordHash(password);
  return store_.saveRegistration(registration, QString());
}

LoginOutcome Accounts::login(const QString &email, const QString &password) const {
  const std::optional<Account> account = store_.account(email);
  if (!account || !passwordMatches(password, account->passwordHash))
    return LoginOutcome::Refused;
  return account->initialPassword ? LoginOutcome::MustChangePassword : LoginOutcome::Accepted;
}

bool Accounts::changePassword(const QString &email, const QString &current, const QString &chosen) {
  const std::optional<Account> account = store_.account(email);
  if (!account || !acceptable(chosen, current) || !passwordMatches(current, account->passwordHash))
    return false;
  return store_.changePassword(email, account->passwordHash, passwordHash(chosen));
}

QString Accounts::passwordRule() {
  return QStringLiteral("ao menos 8 caracteres, diferente da senha atual");
}

bool Accounts::acceptable(const QString &chosen, const QString &current) {
  return chosen.size() >= 8 && chosen != current;
}

} // namespace pontelo::service

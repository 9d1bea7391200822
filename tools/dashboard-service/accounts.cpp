/*
 * Decides who may register a company, log in or change a password, on top of the account data in
 * CompanyStore. Each operation reads the account, checks the key or password against it and only
 * then writes. Nothing is cached between calls, and the writes hand back what was read, the
 * account or its password hash, along with the new values. The clock is passed in and decides
 * whether the window for a new installation is open.
 */
#include "accounts.h"

#include "password_hash.h"

#include <QByteArray>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QString randomText() {
  QByteArray bytes(32, '\0');
  RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size()));
  return QString::fromLatin1(bytes.toHex());
}

} // namespace

Accounts::Accounts(CompanyStore &store, RegistrationMode mode, const Clock &clock)
    : store_(store), mode_(mode), clock_(clock), unknownAccountHash_(passwordHash(randomText())) {}

RegistrationOutcome Accounts::registerCompany(const Registration &registration,
                                              const QString &password, const PresentedKey &key) {
  if (key.state() == PresentedKey::State::Malformed)
    return RegistrationOutcome::WrongKey;
  const std::optional<Account> current = store_.account(registration.email);
  if (mode_ == RegistrationMode::Approval && !current)
    return RegistrationOutcome::NotApproved;
  // Starts with no new digest and no new password hash; the branches below fill in just what this
  // registration changes. A key that matches the bound one leaves the digest empty.
  RegistrationWrite write{current, {}, {}};
  const bool newInstallation = current && key.present() && windowOpen(*current);
  if (current && !current->keyDigest.isEmpty()) {
    // With a key bound, the password plays no part: another key is refused unless the owner's
    // window is open, and then it replaces the bound one.
    if (!key.matches(current->keyDigest)) {
      if (!newInstallation)
        return RegistrationOutcome::WrongKey;
      write.keyDigest = key.digest();
    }
  } else {
    // No key bound yet: a new company, or one an older program registered. Once its owner chose
    // a password, only that password or the owner's window lets the registration in.
    if (mode_ == RegistrationMode::Open && current && !current->initialPassword &&
        !newInstallation && !passwordMatches(password, current->passwordHash))
      return RegistrationOutcome::WrongPassword;
    write.keyDigest = key.digest();
  }
  // The password a program sends is only ever the initial one, and never in approval mode, where
  // the claim code stands in for it.
  if (mode_ == RegistrationMode::Open && (!current || current->initialPassword))
    write.passwordHash = passwordHash(password);
  return store_.saveRegistration(registration, write) ? RegistrationOutcome::Accepted
                                                      : RegistrationOutcome::Changed;
}

LoginOutcome Accounts::login(const QString &email, const QString &password) const {
  const std::optional<Account> account = store_.account(email);
  // Computed before the test for a missing account. Returning early there would skip the hashing
  // and let response time tell which e-mails exist.
  const bool matches =
      passwordMatches(password, account ? account->passwordHash : unknownAccountHash_);
  if (!account || !matches)
    return LoginOutcome::Refused;
  return account->initialPassword ? LoginOutcome::MustChangePassword : LoginOutcome::Accepted;
}

bool Accounts::changePassword(const QString &email, const QString &current, const QString &chosen,
                              const QString &keptSession) {
  const std::optional<Account> account = store_.account(email);
  // The cheap rule check comes before the slow password hashing.
  if (!account || !acceptable(chosen, current) || !passwordMatches(current, account->passwordHash))
    return false;
  return store_.changePassword(email, account->passwordHash, passwordHash(chosen), keptSession);
}

QDateTime Accounts::openNewInstallation(const QString &email) {
  const QDateTime until = clock_.now().addSecs(
      std::chrono::duration_cast<std::chrono::seconds>(kNewInstallationWindow).count());
  store_.openNewInstallation(email, until);
  return until;
}

bool Accounts::windowOpen(const Account &account) const {
  // The end is exclusive: a window opened at 10:00 is closed at 10:15:00 sharp. An invalid time
  // counts as closed.
  return account.newInstallationUntil.isValid() && clock_.now() < account.newInstallationUntil;
}

// Words the rule that acceptable() applies; change the two together.
QString Accounts::passwordRule() {
  return QStringLiteral("ao menos 8 caracteres, diferente da senha atual");
}

bool Accounts::acceptable(const QString &chosen, const QString &current) {
  return chosen.size() >= 8 && chosen != current;
}

} // namespace pontelo::service

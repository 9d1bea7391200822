/*
 * Decides whether a registration may write for a company, and checks and changes panel passwords.
 * Each decision starts from one read of the account in the store and, for a registration or a
 * password change, ends in one write that can still fail if it no longer applies. A registration
 * for an unknown e-mail goes through the mode and the quota; one for a known e-mail needs the
 * company's own key or has to pass the pairing rules. The claim code, the window for a new
 * installation and the initial password are all read from the same account record.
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

// The hash for unknown e-mails is computed once here, so constructing the object costs one slow
// hash.
Accounts::Accounts(CompanyStore &store, RegistrationMode mode, const RegistrationQuota &quota,
                   const Clock &clock)
    : store_(store), mode_(mode), quota_(quota), clock_(clock),
      unknownAccountHash_(passwordHash(randomText())) {}

RegistrationOutcome Accounts::registerCompany(const Registration &registration,
                                              const QString &password, const PresentedKey &key,
                                              const std::string &clientAddress) {
  // An unreadable key is refused before the store is read, whether or not the company exists.
  if (key.state() == PresentedKey::State::Malformed)
    return RegistrationOutcome::WrongKey;
  const std::optional<Account> current = store_.account(registration.email);
  if (!current)
    return mode_ == RegistrationMode::Approval
               ? RegistrationOutcome::NotApproved
               : registerNew(registration, password, key, clientAddress);
  // Carries the account as it was read and no password hash; the key digest stays empty unless
  // this registration pairs a new key below.
  RegistrationWrite write{current, {}, {}};
  // A company only the operator added has nothing of its own yet: its till pairs first.
  const bool ownKey =
      current->registered &&
      (current->keyDigest.isEmpty() ? !key.present() : key.matches(current->keyDigest));
  // A registered company without a key digest counts a keyless registration as its own, but one
  // that brings a key has to pair. An account not yet registered has to pair in either case.
  if (!ownKey) {
    if (const std::optional<RegistrationOutcome> refusal = pairingRefusal(*current, password, key))
      return *refusal;
    write.keyDigest = key.digest();
  }
  return store_.saveRegistration(registration, write) ? RegistrationOutcome::Accepted
                                                      : RegistrationOutcome::Changed;
}

// Trust on first use: the password a program sends is the company's initial one, which the
// owner's first login replaces.
RegistrationOutcome Accounts::registerNew(const Registration &registration, const QString &password,
                                          const PresentedKey &key,
                                          const std::string &clientAddress) {
  // The quota comes before the hash, so a registration over the limit costs no slow work.
  if (!quota_.take(clientAddress))
    return RegistrationOutcome::Limit;
  // The empty first field says that no account was found, where registerCompany passes the one it
  // read.
  const RegistrationWrite write{std::nullopt, passwordHash(password), key.digest()};
  return store_.saveRegistration(registration, write) ? RegistrationOutcome::Accepted
                                                      : RegistrationOutcome::Changed;
}

// The order matters: the window is tested before the existing key, so while it is open a new key
// may replace the old one. Once it is closed, a company with a key is refused even with the right
// password. The hash comes last because it is the slow step.
std::optional<RegistrationOutcome> Accounts::pairingRefusal(const Account &account,
                                                            const QString &password,
                                                            const PresentedKey &key) const {
  if (!key.present())
    return RegistrationOutcome::KeyMissing;
  if (windowOpen(account))
    return std::nullopt;
  if (!account.keyDigest.isEmpty())
    return RegistrationOutcome::WrongKey;
  if (!holdsClaimCode(account))
    return RegistrationOutcome::NotPaired;
  if (!passwordMatches(password, account.passwordHash))
    return RegistrationOutcome::WrongClaimCode;
  return std::nullopt;
}

LoginOutcome Accounts::login(const QString &email, const QString &password) const {
  const std::optional<Account> account = store_.account(email);
  // Computed before the account is tested, so that an unknown e-mail also goes through a full
  // hash.
  const bool matches =
      passwordMatches(password, account ? account->passwordHash : unknownAccountHash_);
  if (!account || !matches)
    return LoginOutcome::Refused;
  return account->initialPassword ? LoginOutcome::MustChangePassword : LoginOutcome::Accepted;
}

bool Accounts::changePassword(const QString &email, const QString &current, const QString &chosen,
                              const QString &keptSession) {
  const std::optional<Account> account = store_.account(email);
  // The cheap rules run first; the slow hash is reached only for an acceptable new password.
  if (!account || !acceptable(chosen, current) || !passwordMatches(current, account->passwordHash))
    return false;
  // Passes the hash that was just checked along with the new one, so the store knows which
  // password the change was decided on.
  return store_.changePassword(email, account->passwordHash, passwordHash(chosen), keptSession);
}

QDateTime Accounts::openNewInstallation(const QString &email) {
  // addSecs takes whole seconds: 15 minutes become 900.
  const QDateTime until = clock_.now().addSecs(
      std::chrono::duration_cast<std::chrono::seconds>(kNewInstallationWindow).count());
  store_.openNewInstallation(email, until);
  return until;
}

// The operator's claim code is the password of an account the operator made (in approval mode,
// every account) until the owner's first login replaces it; in open mode the initial password is
// the one every installation sends, which proves nothing.
bool Accounts::holdsClaimCode(const Account &account) const {
  return account.initialPassword && (mode_ == RegistrationMode::Approval || !account.registered);
}

// An account without a window has an invalid date here. The end itself is excluded: a window until
// 10:15:00 is closed at 10:15:00.
bool Accounts::windowOpen(const Account &account) const {
  return account.newInstallationUntil.isValid() && clock_.now() < account.newInstallationUntil;
}

// Words the conditions of acceptable() by hand; a change to one needs the same change in the
// other.
QString Accounts::passwordRule() {
  return QStringLiteral("ao menos 8 caracteres, diferente da senha atual");
}

bool Accounts::acceptable(const QString &chosen, const QString &current) {
  return chosen.size() >= 8 && chosen != current;
}

} // namespace pontelo::service

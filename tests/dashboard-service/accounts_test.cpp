/*
 * Checks how registrations, key binding and owner logins act on a company's stored account,
 * against a freshly opened store of each kind. A test calls inMode() to build the quota and the
 * accounts over the fixture's store, then runs a chain of registrations in which each outcome
 * depends on what the earlier ones left behind. The fixture's clock is handed to store, quota and
 * accounts alike, and a test lets time pass by setting it. Besides the returned outcome, the tests
 * look at the stored fantasia and at which password still logs in.
 */
#include "accounts.h"
#include "common/clock.h"
#include "fresh_store.h"
#include "password_hash.h"
#include "support/missing_service.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kEmail = QStringLiteral("loja@x.com");
const QDateTime kStart(QDate(2025, 6, 2), QTime(9, 30));
const QString kClaimCode = QStringLiteral("7KQ2M-AB3CD-EF4GH-JK5LM");
const std::string kTill = "10.0.0.1";

// The fantasia doubles as a marker: tests give each attempt its own, so storedName() tells which
// registration was the last to be written. The password travels as a separate argument of
// registerCompany(), so passwordHash stays empty here.
Registration registration(const QString &fantasia, const QString &email = kEmail) {
  return {.cnpj = "12.345.678/0001-90",
          .razaoSocial = "Loja Ltda",
          .fantasia = fantasia,
          .proprietario = "Ana",
          .email = email,
          .passwordHash = {},
          .receivedAt = {}};
}

// Repeats one character 64 times, so the same letter gives the same key on each call and different
// letters give different keys.
PresentedKey key(char digit) {
  return PresentedKey::fromHeader("Bearer " + std::string(64, digit));
}

const PresentedKey kNoKey;

// Accounts on a fresh store of either kind, in either registration mode.
class AccountsTest : public test::FreshStore {
protected:
  void SetUp() override {
    FreshStore::SetUp();
    // A skip or fatal failure inside the base SetUp() only returns from that function, so without
    // this check the next line would go on to use a database that may not be there.
    if (IsSkipped() || HasFatalFailure())
      return;
    store = openCompanyStore(*database, clock);
  }

  // The quota has to exist before the accounts, which are built on it. The returned reference
  // points into the fixture and ends with the next call, since emplace() destroys the earlier
  // object.
  Accounts &inMode(RegistrationMode mode, RegistrationLimits limits = {}) {
    quota.emplace(*store, clock, limits);
    return accounts.emplace(*store, mode, *quota, clock);
  }

  // The fantasia the store holds for the e-mail; empty when it holds no registration.
  QString storedName(const QString &email = kEmail) const {
    const std::optional<Registration> stored = store->registration(email);
    return stored ? stored->fantasia : QString();
  }

  // Declaration order matters: each member is built from ones above it, and destruction runs in
  // reverse, so the accounts go before the quota, the store and the clock.
  FixedClock clock{kStart};
  std::unique_ptr<CompanyStore> store;
  std::optional<RegistrationQuota> quota;
  std::optional<Accounts> accounts;
};

// The owner's window for a new installation lasts a quarter of an hour and binds one key.
TEST_P(AccountsTest, ANewKeyIsBoundOnlyWhileTheOwnersWindowIsOpen) {
  Accounts &accounts = inMode(RegistrationMode::Open);
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::Accepted);
  struct Step {
    const char *what;
    int minutesLater;
    bool openWindow;
    char key;
    RegistrationOutcome outcome;
  };
  // The steps form one sequence, each starting from the key and window the previous one left.
  const std::vector<Step> steps{
      {"new key, no window", 0, false, 'b', RegistrationOutcome::WrongKey},
      {"new key, window over", Accounts::kNewInstallationWindow.count() + 1, false, 'b',
       RegistrationOutcome::WrongKey},
      {"new key inside the window", 0, true, 'b', RegistrationOutcome::Accepted},
      {"the old key after it", 1, false, 'a', RegistrationOutcome::WrongKey},
      {"a third key, window used up", 1, false, 'c', RegistrationOutcome::WrongKey},
      {"the new key", 1, false, 'b', RegistrationOutcome::Accepted},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    if (s.openWindow)
      accounts.openNewInstallation(kEmail);
    // Waits add up, because each counts from the previous step's time. The window opens before the
    // clock moves, so the third key arrives 1 + 1 = 2 minutes after the opening: it is refused
    // because the window was used, not because it ran out.
    clock.set(clock.now().addSecs(60 * s.minutesLater));
    EXPECT_EQ(accounts.registerCompany(registration(s.what), "807391", key(s.key), kTill),
              s.outcome);
  }
  accounts.openNewInstallation(kEmail);
  // One second past the window: with a quarter of an hour, 60 * 15 + 1 = 901 seconds. Nobody used
  // this one, so only the time can have closed it.
  clock.set(clock.now().addSecs(60 * Accounts::kNewInstallationWindow.count() + 1));
  EXPECT_EQ(accounts.registerCompany(registration("tarde"), "807391", key('d'), kTill),
            RegistrationOutcome::WrongKey)
      << "the window closes by itself";
}

// The password a till sends is the initial one of a new company and nothing more: a later
// registration, with whatever password, leaves the company's password as it is.
TEST_P(AccountsTest, ARegistrationNeverChangesThePassword) {
  Accounts &accounts = inMode(RegistrationMode::Open);
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::Accepted);
  // Accepted covers the company's data only: the new fantasia is stored, while the password sent
  // along is ignored, as the two logins below show.
  ASSERT_EQ(accounts.registerCompany(registration("Loja Nova"), "segredo-1", key('a'), kTill),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(storedName(), "Loja Nova");
  EXPECT_EQ(accounts.login(kEmail, "segredo-1"), LoginOutcome::Refused);
  EXPECT_EQ(accounts.login(kEmail, "807391"), LoginOutcome::MustChangePassword);
  ASSERT_TRUE(accounts.changePassword(kEmail, "807391", "do-dono-123"));
  // The till goes on sending the initial password after the owner replaced it, and has to stay
  // accepted on the strength of its bound key.
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(accounts.login(kEmail, "do-dono-123"), LoginOutcome::Accepted);
}

// Approval mode: a till binds its key only with the operator's claim code as its password; whoever
// registers the approved e-mail first without the code changes nothing.
TEST_P(AccountsTest, InApprovalModeTheClaimCodePairsTheTill) {
  Accounts &accounts = inMode(RegistrationMode::Approval);
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::NotApproved);
  // A refused registration must leave no account behind, not even one without a key.
  EXPECT_FALSE(store->account(kEmail));
  // The store gets only the code's hash, in the place of a password, which is why the same code
  // also opens the first login at the end.
  ASSERT_TRUE(store->approve(kEmail, passwordHash(kClaimCode)));
  struct Step {
    const char *what;
    QString password;
    PresentedKey key;
    RegistrationOutcome outcome;
  };
  // Order matters: the code sent without a key must not be used up, so the till can still pair
  // with it. After that the bound key decides, so the right code with another key gives WrongKey,
  // and the till no longer needs the code.
  const std::vector<Step> steps{
      {"a stranger with the built-in password", "807391", key('b'),
       RegistrationOutcome::WrongClaimCode},
      {"a stranger with a password of his own", "meu-1234", key('b'),
       RegistrationOutcome::WrongClaimCode},
      {"the code without a key", kClaimCode, kNoKey, RegistrationOutcome::KeyMissing},
      {"the till with the code", kClaimCode, key('a'), RegistrationOutcome::Accepted},
      {"a stranger with the code once a key is bound", kClaimCode, key('b'),
       RegistrationOutcome::WrongKey},
      {"the till again with the built-in password", "807391", key('a'),
       RegistrationOutcome::Accepted},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(accounts.registerCompany(registration(s.what), s.password, s.key, kTill), s.outcome);
    // Each step registers its own description as fantasia, so finding it in the store after a
    // refusal would mean the refused data was written.
    if (s.outcome != RegistrationOutcome::Accepted) {
      EXPECT_NE(storedName(), s.what);
    }
  }
  EXPECT_EQ(storedName(), "the till again with the built-in password");
  EXPECT_TRUE(key('a').matches(store->account(kEmail)->keyDigest));
  EXPECT_EQ(accounts.login(kEmail, "807391"), LoginOutcome::Refused);
  EXPECT_EQ(accounts.login(kEmail, kClaimCode), LoginOutcome::MustChangePassword)
      << "the code still opens the owner's first login";
}

// Once the owner chose a password, the claim code pairs nothing; the owner's window does.
TEST_P(AccountsTest, AClaimCodeUsedForTheFirstLoginNoLongerPairs) {
  Accounts &accounts = inMode(RegistrationMode::Approval);
  ASSERT_TRUE(store->approve(kEmail, passwordHash(kClaimCode)));
  // The owner gets ahead of the till here: the code is replaced as password while no key is bound
  // yet.
  ASSERT_TRUE(accounts.changePassword(kEmail, kClaimCode, "do-dono-123"));
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), kClaimCode, key('a'), kTill),
            RegistrationOutcome::NotPaired);
  accounts.openNewInstallation(kEmail);
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(accounts.login(kEmail, "do-dono-123"), LoginOutcome::Accepted);
}

// A company an older program registered without a key: its keyless registrations still update
// its data, a key is bound only through the owner's window, and nobody's password replaces the
// company's.
TEST_P(AccountsTest, AKeylessCompanyIsPairedOnlyByItsOwner) {
  Accounts &accounts = inMode(RegistrationMode::Open);
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "807391", kNoKey, kTill),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(accounts.registerCompany(registration("Intrusa"), "senha-do-intruso", key('b'), kTill),
            RegistrationOutcome::NotPaired);
  // Even the company's true initial password binds no key, so knowing it is not enough to take
  // over a keyless company.
  EXPECT_EQ(accounts.registerCompany(registration("Intrusa"), "807391", key('b'), kTill),
            RegistrationOutcome::NotPaired);
  EXPECT_EQ(storedName(), "Loja");
  EXPECT_EQ(accounts.login(kEmail, "senha-do-intruso"), LoginOutcome::Refused);
  EXPECT_EQ(accounts.registerCompany(registration("Loja Antiga"), "outra", kNoKey, kTill),
            RegistrationOutcome::Accepted)
      << "the older program renews its data";
  EXPECT_EQ(accounts.login(kEmail, "outra"), LoginOutcome::Refused);
  ASSERT_TRUE(accounts.changePassword(kEmail, "807391", "do-dono-123"));
  accounts.openNewInstallation(kEmail);
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a'), kTill),
            RegistrationOutcome::Accepted);
  // Binding a key ends the keyless updates that were accepted earlier in this test.
  EXPECT_EQ(accounts.registerCompany(registration("Antiga"), "807391", kNoKey, kTill),
            RegistrationOutcome::KeyMissing);
  EXPECT_EQ(accounts.login(kEmail, "do-dono-123"), LoginOutcome::Accepted);
}

// Open registration creates a bounded number of companies an hour, from one address and in all;
// registrations of companies that exist are not counted.
TEST_P(AccountsTest, OpenRegistrationCreatesABoundedNumberOfCompaniesAnHour) {
  Accounts &accounts = inMode(RegistrationMode::Open, {.perAddress = 3, .inAll = 5});
  // Each n gives another e-mail and so another company, which is what the quota counts.
  const auto registerFrom = [&](const std::string &address, int n) {
    const QString email = QStringLiteral("loja%1@x.com").arg(n);
    return accounts.registerCompany(registration("Loja", email), "807391", key('a'), address);
  };
  struct Step {
    std::string address;
    RegistrationOutcome outcome;
  };
  const std::vector<Step> steps{
      {"10.0.0.1", RegistrationOutcome::Accepted}, {"10.0.0.1", RegistrationOutcome::Accepted},
      {"10.0.0.1", RegistrationOutcome::Accepted}, {"10.0.0.1", RegistrationOutcome::Limit},
      {"10.0.0.2", RegistrationOutcome::Accepted}, {"10.0.0.3", RegistrationOutcome::Accepted},
      {"10.0.0.4", RegistrationOutcome::Limit},
  };
  int n = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(n);
    EXPECT_EQ(registerFrom(s.address, n++), s.outcome);
  }
  EXPECT_FALSE(store->account(QStringLiteral("loja3@x.com"))) << "a refused one is not stored";
  // Both limits are used up at this point, so acceptance shows that a renewal is held to neither.
  EXPECT_EQ(accounts.registerCompany(registration("Loja Nova", QStringLiteral("loja0@x.com")),
                                     "807391", key('a'), "10.0.0.1"),
            RegistrationOutcome::Accepted)
      << "an existing company renews its data";
  // The clock stood still through the steps, so 3601 seconds puts all of them just over an hour
  // back.
  clock.set(kStart.addSecs(3601));
  EXPECT_EQ(registerFrom("10.0.0.1", n++), RegistrationOutcome::Accepted) << "an hour later";
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountsTest,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return test::storeKindName(info.param); });

} // namespace
} // namespace pontelo::service

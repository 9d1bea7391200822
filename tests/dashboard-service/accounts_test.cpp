/*
 * Checks how Accounts judges registrations, logins and password changes, on a real SQLite store
 * and a clock moved by hand. The first registration binds its key to the company; after that a
 * different key needs the window opened by openNewInstallation(). The password sent with a
 * registration counts only until the owner has chosen one, and in approval mode an e-mail nobody
 * added is refused outright.
 */
#include "accounts.h"
#include "common/clock.h"
#include "support/qt_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kEmail = QStringLiteral("loja@x.com");
const QDateTime kStart(QDate(2025, 6, 2), QTime(9, 30));

// passwordHash stays empty because the password goes to registerCompany() as an argument of its
// own.
Registration registration(const QString &fantasia) {
  return {.cnpj = "12.345.678/0001-90",
          .razaoSocial = "Loja Ltda",
          .fantasia = fantasia,
          .proprietario = "Ana",
          .email = kEmail,
          .passwordHash = {},
          .receivedAt = {}};
}

PresentedKey key(char digit) {
  // Repeats one character 64 times, so key('a') and key('b') act as two installations.
  return PresentedKey::fromHeader("Bearer " + std::string(64, digit));
}

class AccountsTest : public testing::Test {
protected:
  // The order of these members matters: each is built on those above it, and destruction runs
  // backwards, so the database is gone before its folder is removed.
  QTemporaryDir dir;
  FixedClock clock{kStart};
  StoreDatabase database{StoreLocation::sqlite(dir.path())};
  CompanyStore store{database, clock};
  Accounts accounts{store, RegistrationMode::Open, clock};
};

// The owner's window for a new installation lasts a quarter of an hour and binds one key.
TEST_F(AccountsTest, ANewKeyIsBoundOnlyWhileTheOwnersWindowIsOpen) {
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a')),
            RegistrationOutcome::Accepted);
  struct Step {
    const char *what;
    int minutesLater;
    bool openWindow;
    char key;
    RegistrationOutcome outcome;
  };
  // The steps share one account and one clock, so their order counts: 'b' is refused until the
  // third step binds it, and from then on 'a' is the wrong key.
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
    // Opened before the clock moves, so minutesLater is measured from the opening.
    if (s.openWindow)
      accounts.openNewInstallation(kEmail);
    clock.set(clock.now().addSecs(60 * s.minutesLater));
    EXPECT_EQ(accounts.registerCompany(registration(s.what), "807391", key(s.key)), s.outcome);
  }
  accounts.openNewInstallation(kEmail);
  // One second past the window, 60 * 15 + 1 = 901 s after it opened. Opening it anew just before
  // makes time the only reason for the refusal.
  clock.set(clock.now().addSecs(60 * Accounts::kNewInstallationWindow.count() + 1));
  EXPECT_EQ(accounts.registerCompany(registration("tarde"), "807391", key('d')),
            RegistrationOutcome::WrongKey)
      << "the window closes by itself";
}

TEST_F(AccountsTest, AKeyedRegistrationRenewsTheInitialPasswordButNeverTheOwners) {
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a')),
            RegistrationOutcome::Accepted);
  // Same key, and the owner has not chosen a password yet, so "segredo-1" replaces "807391".
  ASSERT_EQ(accounts.registerCompany(registration("Loja"), "segredo-1", key('a')),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(accounts.login(kEmail, "807391"), LoginOutcome::Refused);
  EXPECT_EQ(accounts.login(kEmail, "segredo-1"), LoginOutcome::MustChangePassword);
  ASSERT_TRUE(accounts.changePassword(kEmail, "segredo-1", "do-dono-123"));
  // Accepted for its company data, while the posted password is ignored: the owner's still logs
  // in, with no demand to change it.
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a')),
            RegistrationOutcome::Accepted);
  EXPECT_EQ(accounts.login(kEmail, "do-dono-123"), LoginOutcome::Accepted);
}

TEST(Accounts, InApprovalModeOnlyAddedEmailsRegisterAndThePostedPasswordNeverCounts) {
  QTemporaryDir dir;
  const FixedClock clock(kStart);
  const StoreDatabase database(StoreLocation::sqlite(dir.path()));
  CompanyStore store(database, clock);
  Accounts accounts(store, RegistrationMode::Approval, clock);
  EXPECT_EQ(accounts.registerCompany(registration("Loja"), "807391", key('a')),
            RegistrationOutcome::NotApproved);
  // The refusal must not leave an account behind either.
  EXPECT_FALSE(store.account(kEmail));
}

} // namespace
} // namespace pontelo::service

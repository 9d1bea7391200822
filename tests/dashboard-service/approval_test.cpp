/*
 * Drives a running service in approval mode through its registration requests, its approve command
 * and its panel's login pages. The main test follows one e-mail from refusal through approval,
 * pairing and first login to a password of the owner's own, each step resting on the state the
 * last one left. Registrations answer 1 when taken and 0 when refused.
 */
#include "panel_owner.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Registration by approval: only e-mails the operator added register, and the owner's first login
// takes the operator's claim code, never the password the program sends.
class Approval : public testing::Test {
protected:
  void SetUp() override {
    // FAIL() in SetUp() keeps the test body from running, so no request goes to a service that did
    // not start.
    if (!service.failure().isEmpty())
      FAIL() << service.failure().toStdString();
  }

  ServiceInstance service{false, {}, QStringLiteral("aprovado")};
};

const QByteArray kEmail = "dono@padaria.example";

TEST_F(Approval, OnlyAnApprovedEmailRegistersAndItsClaimCodeOpensTheFirstLogin) {
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "0")
      << "not approved yet";
  // Approving yields the claim code, and an empty result means no approval; the steps below all
  // need it.
  const QByteArray code = service.approve(kEmail);
  ASSERT_FALSE(code.isEmpty());
  EXPECT_EQ(registerCompany(service, "outra@padaria.example", "Outra", kInitialPassword).body, "0");
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "0")
      << "the till pairs with the claim code as its panel password";
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", code).body, "1");
  // The code is right, but the registration just before bound the till's key, so another key is
  // refused.
  EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", code, kOtherKey).body, "0");

  EXPECT_EQ(logInFrom("127.0.0.2", service.http(), kEmail, kInitialPassword).status, 401)
      << "the built-in password never opens the panel";
  QThread::msleep(1100); // the wrong password above slows the next attempt at the e-mail
  const HttpResult first = logInFrom("127.0.0.3", service.http(), kEmail, code);
  ASSERT_EQ(first.status, 303);
  // This one session lasts through the password change: it shows the form for a new password
  // before, and the company's panel after.
  const QByteArray session = first.cookie("sessao");
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("Escolha uma nova senha"));
  ASSERT_EQ(changePassword(service.http(), session, code, kOwnerPassword, kOwnerPassword).status,
            303);
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("<h1>Padaria</h1>"));

  EXPECT_EQ(logInFrom("127.0.0.4", service.http(), kEmail, code).status, 401)
      << "the claim code is used once";
  EXPECT_TRUE(service.approve(kEmail).isEmpty()) << "no new code once the owner chose a password";
  const QByteArray device = first.cookie("dispositivo");
  EXPECT_EQ(logInFrom("127.0.0.5", service.http(), kEmail, kOwnerPassword, device).status, 303);
  // The built-in password is enough here because the till is already paired by its key.
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria Central", kInitialPassword).body, "1");
  EXPECT_EQ(logInFrom("127.0.0.6", service.http(), kEmail, kOwnerPassword, device).status, 303)
      << "a registration never touches the password";
}

TEST_F(Approval, TheOperatorsCommandRefusesWhatIsNotAnAddress) {
  // Nothing at all, no at sign, and a domain without a dot.
  for (const char *email : {"", "sem-arroba", "a@b"}) {
    SCOPED_TRACE(email);
    EXPECT_TRUE(service.approve(email).isEmpty());
  }
}

} // namespace
} // namespace pontelo::test

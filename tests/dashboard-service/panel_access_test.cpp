#include "panel_owner.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

class PanelAccess : public testing::Test {
protected:
  void SetUp() override {
    if (!service.failure().isEmpty())
      FAIL() << service.failure().toStdString();
  }

  ServiceInstance service{false};
};

bool isLoginPage(const HttpResult &result) {
  return result.body.contains("action=\"/entrar\"") && !result.body.contains("Padaria");
}

// The password every program sends opens the panel once, to choose another; from then on it no
// longer logs in, and only the till's key re-registers the company, never resetting the owner's
// password.
TEST_F(PanelAccess, TheBuiltInPasswordIsOnlyTheFirstOne) {
  const QByteArray email = "dono@padaria.example";
  ASSERT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "1");
  // Before the owner chose a password, a new registration still replaces the old one.
  ASSERT_EQ(registerCompany(service, email, "Padaria Central", kInitialPassword).body, "1");
  const QByteArray session = logIn(service.http(), email, kInitialPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  // Anyone else who knows the built-in password, logged in before the owner changes it.
  const QByteArray stranger = logIn(service.http(), email, kInitialPassword).cookie("sessao");
  ASSERT_FALSE(stranger.isEmpty());
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("Escolha uma nova senha"));

  struct Refusal {
    const char *what;
    QByteArray current, chosen, confirmation;
  };
  for (const Refusal &r : std::vector<Refusal>{
           {"wrong current password", "000000", kOwnerPassword, kOwnerPassword},
           {"confirmation differs", kInitialPassword, kOwnerPassword, "outra-coisa-1"},
           {"too short", kInitialPassword, "curta", "curta"},
           {"same as before", kInitialPassword, kInitialPassword, kInitialPassword}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(changePassword(service.http(), session, r.current, r.chosen, r.confirmation).status,
              400);
  }
  ASSERT_EQ(
      changePassword(service.http(), session, kInitialPassword, kOwnerPassword, kOwnerPassword)
          .status,
      303);
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("<h1>Padaria Central</h1>"));
  EXPECT_TRUE(isLoginPage(openPanel(service.http(), stranger)));

  EXPECT_EQ(registerCompany(service, email, "Intrusa", kInitialPassword, {}).body, "0");
  EXPECT_EQ(registerCompany(service, email, "Intrusa", kOwnerPassword, kOtherKey).body, "0");
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("<h1>Padaria Central</h1>"));
  EXPECT_EQ(logIn(service.http(), email, kInitialPassword).status, 401);
  QThread::msleep(1100); // the wrong password above slows the next attempt
  EXPECT_EQ(registerCompany(service, email, "Padaria Nova", kInitialPassword).body, "1");
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("<h1>Padaria Nova</h1>"));
  EXPECT_EQ(logIn(service.http(), email, kOwnerPassword).status, 303);
}

TEST_F(PanelAccess, RefusesWhatDoesNotComeFromTheOwner) {
  const QByteArray email = "dono@padaria.example";
  const QByteArray session = ownerSession(service, email);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_TRUE(openPanel(service.http(), session).body.contains("Padaria"));

  const QByteArray evil = "Origin: http://evil.example";
  EXPECT_TRUE(isLoginPage(openPanel(service.http(), {}))) << "no cookie";
  EXPECT_TRUE(isLoginPage(openPanel(service.http(), QByteArray(64, 'a')))) << "forged cookie";
  EXPECT_TRUE(isLoginPage(openPanel(service.http(), session + "0"))) << "altered cookie";

  struct Case {
    const char *what;
    HttpResult result;
    long status;
  };
  const std::vector<Case> cases{
      {"cross-site login", logIn(service.http(), email, kOwnerPassword, {evil}), 403},
      {"cross-site password change",
       perform(
           {service.http() + "/senha",
            formBody(
                {{"atual", kOwnerPassword}, {"nova", "tomada-123"}, {"confirmacao", "tomada-123"}}),
            {evil, "Cookie: sessao=" + session},
            {}}),
       403},
      {"cross-site log-out",
       perform({service.http() + "/sair",
                "",
                {"Sec-Fetch-Site: cross-site", "Cookie: sessao=" + session},
                {}}),
       403},
      {"wrong password", logIn(service.http(), email, "errada-123"), 401},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.status, c.status);
    EXPECT_TRUE(c.result.cookie("sessao").isEmpty());
  }
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("Padaria")) << "session lost";

  const HttpResult out =
      perform({service.http() + "/sair",
               "",
               {"Origin: " + service.http().toUtf8(), "Cookie: sessao=" + session},
               {}});
  EXPECT_EQ(out.status, 303);
  EXPECT_TRUE(isLoginPage(openPanel(service.http(), session))) << "after log-out";
}

TEST_F(PanelAccess, WrongPasswordsSlowTheNextAttempts) {
  const QByteArray email = "dono@padaria.example";
  ASSERT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "1");
  EXPECT_EQ(logIn(service.http(), email, "errada-1").status, 401);
  EXPECT_EQ(logIn(service.http(), email, kInitialPassword).status, 429);
  QThread::msleep(1100);
  EXPECT_EQ(logIn(service.http(), email, "errada-2").status, 401);
  QThread::msleep(1100);
  EXPECT_EQ(logIn(service.http(), email, kInitialPassword).status, 429) << "the wait doubles";
  QThread::msleep(1000);
  EXPECT_EQ(logIn(service.http(), email, kInitialPassword).status, 303);
}

// Guesses sent at once count as guesses sent in turn: one is checked, the others wait. The
// e-mail's wait holds every address, but the owner's browser, trusted since its earlier login,
// still logs in at once.
TEST_F(PanelAccess, ParallelGuessesAreCheckedOneAtATimeAndNeverLockTheOwnerOut) {
  const QByteArray email = "dono@padaria.example";
  QByteArray device;
  ASSERT_FALSE(ownerSession(service, email, &device).isEmpty());
  ASSERT_FALSE(device.isEmpty());
  QList<HttpCall> guesses;
  for (int i = 0; i < 30; ++i)
    guesses.append({service.http() + "/entrar",
                    formBody({{"email", email}, {"senha", "chute-" + QByteArray::number(i)}}),
                    {},
                    {}});
  int checked = 0;
  int slowed = 0;
  for (const HttpResult &r : performTogether(guesses)) {
    checked += r.status == 401;
    slowed += r.status == 429;
  }
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(slowed, 29);
  EXPECT_EQ(logIn(service.http(), email, kOwnerPassword).status, 429) << "the guesser waits";
  EXPECT_EQ(logInFrom("127.0.0.2", service.http(), email, kOwnerPassword).status, 429)
      << "so does any other address";
  EXPECT_EQ(logInFrom("127.0.0.2", service.http(), email, kOwnerPassword, device).status, 303)
      << "the owner's trusted browser is not locked out";
}

// A wrong password for an unknown e-mail is hashed like one for a known e-mail and answered alike,
// so the answer does not tell which e-mails have a panel.
TEST_F(PanelAccess, AnUnknownEmailLooksLikeAKnownOne) {
  QList<qint64> knownTimes;
  QList<qint64> unknownTimes;
  for (int i = 1; i <= 5; ++i) {
    // Each e-mail guessed once, from an address of its own, so that no wait of the throttle
    // enters the timing.
    const QByteArray known = "dono" + QByteArray::number(i) + "@padaria.example";
    ASSERT_EQ(registerCompany(service, known, "Padaria", kInitialPassword).body, "1");
    const auto timed = [&](const QByteArray &source, const QByteArray &email, QList<qint64> &into) {
      QElapsedTimer timer;
      timer.start();
      const HttpResult result = logInFrom(source, service.http(), email, "errada-123");
      into.append(timer.nsecsElapsed());
      return result;
    };
    const HttpResult a = timed("127.0.1." + QByteArray::number(i), known, knownTimes);
    const HttpResult b =
        timed("127.0.2." + QByteArray::number(i),
              "ninguem" + QByteArray::number(i) + "@padaria.example", unknownTimes);
    EXPECT_EQ(a.status, 401);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.body, a.body);
  }
  std::sort(knownTimes.begin(), knownTimes.end());
  std::sort(unknownTimes.begin(), unknownTimes.end());
  const double ratio = double(unknownTimes[2]) / double(knownTimes[2]);
  RecordProperty("unknown_to_known_ratio", std::to_string(ratio));
  EXPECT_GT(ratio, 0.4);
  EXPECT_LT(ratio, 2.5);
}

TEST_F(PanelAccess, TheSessionCookieIsHttpOnlyStrictAndSecureOverHttps) {
  const QByteArray email = "dono@padaria.example";
  ASSERT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "1");
  const QByteArray overHttps =
      logIn(service.https(), email, kInitialPassword, {}, service.authority()).header("Set-Cookie");
  EXPECT_TRUE(overHttps.endsWith("; HttpOnly; SameSite=Strict; Secure")) << overHttps.data();
  const QByteArray overHttp = logIn(service.http(), email, kInitialPassword).header("Set-Cookie");
  EXPECT_TRUE(overHttp.endsWith("; HttpOnly; SameSite=Strict")) << overHttp.data();
}

// Without the flag the tests set, the misbehaving paths (one an open redirect) and the unguarded
// listing do not exist.
TEST_F(PanelAccess, TheTestPathsAreOffUnlessAskedFor) {
  for (const char *path :
       {"/teste-empresas", "/teste/abc?local=http://evil.example", "/teste/abc/pedido"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(perform({service.http() + path, {}, {}, {}}).status, 404);
  }
}

} // namespace
} // namespace pontelo::test

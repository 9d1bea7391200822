#include "panel_owner.h"
#include "scratch_store.h"
#include "support/missing_service.h"

#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace pontelo::test {
namespace {

using service::StoreLocation;

const QByteArray kEmail = "dono@padaria.example";

// Whether the service's log shows the text within a few seconds (it is flushed every 2 s).
bool logged(const ServiceInstance &service, const QByteArray &text) {
  for (int i = 0; i < 50; ++i, QThread::msleep(100))
    if (service.log().contains(text))
      return true;
  return false;
}

// Who pairs a till with a company, probed as hostile clients would, on either store: by proof (the
// claim code, the owner's window), never by who registers first.
class Pairing : public testing::TestWithParam<StoreLocation::Kind> {
protected:
  void SetUp() override {
    if (!scratch.missing().isEmpty())
      PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
  }

  // A service on the test's store, in the registration mode given, with more arguments.
  const ServiceInstance &start(const QString &mode, const QStringList &arguments = {}) {
    service.emplace(true, nullptr, mode, scratch.serviceArguments() + arguments);
    EXPECT_TRUE(service->failure().isEmpty()) << service->failure().toStdString();
    return *service;
  }

  ScratchStore scratch{GetParam()};
  std::optional<ServiceInstance> service;
};

// The operator approved the e-mail; a stranger who knows it registers before the till, with his
// key and any password but the claim code, and is refused. The till pairs with the code as its
// panel password and posts; later it re-registers with its key and the built-in password.
TEST_P(Pairing, InApprovalModeOnlyTheClaimCodePairsTheTill) {
  const ServiceInstance &service = start(QStringLiteral("aprovado"));
  const QByteArray code = service.approve(kEmail);
  ASSERT_FALSE(code.isEmpty());
  struct Attempt {
    const char *what;
    QByteArray password;
    QByteArray key;
  };
  const std::vector<Attempt> strangers{
      {"the built-in password", kInitialPassword, kOtherKey},
      {"a password of his own", "senha-do-intruso", kOtherKey},
      {"the code cut short", code.left(code.size() - 1), kOtherKey},
      {"the code without a key", code, {}},
  };
  for (const Attempt &a : strangers) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", a.password, a.key).body, "0");
    EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), a.key).body, "0");
  }
  EXPECT_TRUE(logged(service,
                     "recusado (/app2.php): chave nova com um código de acesso errado: " + kEmail));
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", code).body, "1");
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument()).body, "1");
  EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", code, kOtherKey).body, "0")
      << "the code pairs one till";
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), kOtherKey).body, "0");
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria Central", kInitialPassword).body, "1")
      << "the bound key registers again whatever its password";
  const QByteArray stored = storedFor(service, kEmail);
  EXPECT_TRUE(stored.contains("Padaria Central")) << stored.left(400).data();
  EXPECT_FALSE(stored.contains("Intrusa"));
}

// The claim-code step asks for the code and a new password, and before the till's first
// registration the page waits for it instead of warning that the figures are not protected.
TEST_P(Pairing, TheApprovalPagesSpeakOfTheClaimCode) {
  const ServiceInstance &service = start(QStringLiteral("aprovado"));
  const QByteArray code = service.approve(kEmail);
  const QByteArray session = logIn(service.http(), kEmail, code).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  const QByteArray step = openPanel(service.http(), session).body;
  EXPECT_TRUE(step.contains("<label for=\"atual\">Código de acesso</label>")) << step.data();
  EXPECT_FALSE(step.contains("Senha atual"));
  EXPECT_FALSE(step.contains("senha recebida no cadastro"));
  const QByteArray wrong =
      changePassword(service.http(), session, "errado", kOwnerPassword, kOwnerPassword).body;
  EXPECT_TRUE(wrong.contains("Código de acesso errado")) << wrong.data();
  ASSERT_EQ(changePassword(service.http(), session, code, kOwnerPassword, kOwnerPassword).status,
            303);
  const QByteArray waiting = openPanel(service.http(), session).body;
  EXPECT_TRUE(waiting.contains("id=\"aguardando\"")) << waiting.data();
  EXPECT_FALSE(waiting.contains("id=\"desprotegido\""));

  // The code was used for the first login: the till now pairs through the owner's window.
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", code).body, "0");
  ASSERT_EQ(perform({service.http() + "/nova-instalacao",
                     "",
                     {"Origin: " + service.http().toUtf8(), "Cookie: sessao=" + session},
                     {}})
                .status,
            303);
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  const QByteArray paired = openPanel(service.http(), session).body;
  EXPECT_FALSE(paired.contains("id=\"aguardando\""));
  EXPECT_FALSE(paired.contains("id=\"desprotegido\""));
}

// A company an older program registered without a key: a stranger with a key and a password of
// his own is refused, and the owner's password still opens the panel.
TEST_P(Pairing, AStrangerCannotTakeAKeylessCompany) {
  const ServiceInstance &service = start(QStringLiteral("aberto"));
  const QByteArray session = ownerSession(service, kEmail);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(registerCompany(service, "antiga@padaria.example", "Antiga", kInitialPassword, {}).body,
            "1");
  EXPECT_EQ(
      registerCompany(service, "antiga@padaria.example", "Intrusa", "senha-do-intruso", kOtherKey)
          .body,
      "0");
  EXPECT_EQ(
      logInFrom("127.0.0.2", service.http(), "antiga@padaria.example", "senha-do-intruso").status,
      401);
  QThread::msleep(1100); // the wrong password above slows the next attempt at the e-mail
  EXPECT_EQ(
      logInFrom("127.0.0.3", service.http(), "antiga@padaria.example", kInitialPassword).status,
      303);
}

// Wrong passwords for one owner, each from a fresh address: few are hashed, and the owner's
// browser, trusted since its last login, logs in at once meanwhile.
TEST_P(Pairing, GuessesFromManyAddressesAreSlowedButNotTheOwnersBrowser) {
  const ServiceInstance &service = start(QStringLiteral("aberto"));
  QByteArray device;
  ASSERT_FALSE(ownerSession(service, kEmail, &device).isEmpty());
  ASSERT_FALSE(device.isEmpty());
  QList<HttpCall> guesses;
  for (int i = 0; i < 30; ++i) {
    guesses.append({service.http() + "/entrar",
                    formBody({{"email", kEmail}, {"senha", "chute-" + QByteArray::number(i)}}),
                    {},
                    {}});
    guesses.back().sourceAddress = "127.0.4." + QByteArray::number(i + 1);
  }
  int hashed = 0;
  for (int round = 0; round < 2; ++round) {
    for (const HttpResult &r : performTogether(guesses)) {
      EXPECT_TRUE(r.status == 401 || r.status == 429) << r.status;
      hashed += r.status == 401;
    }
    EXPECT_EQ(logInFrom("127.0.4.200", service.http(), kEmail, kOwnerPassword, device).status, 303)
        << "round " << round;
    QThread::msleep(1100);
  }
  EXPECT_LE(hashed, 4) << "of 60 guesses from 30 addresses";
  EXPECT_EQ(logInFrom("127.0.4.202", service.http(), kEmail, "chute-final").status, 401);
  EXPECT_EQ(logInFrom("127.0.4.201", service.http(), kEmail, kOwnerPassword, "1.forjado").status,
            429)
      << "a forged device cookie counts for nothing";
}

// Open registration trusts the first program to register an e-mail, but creates at most so many
// companies an hour: from one address (10 by default) and in all.
TEST_P(Pairing, OpenRegistrationIsBounded) {
  const ServiceInstance &service =
      start(QStringLiteral("aberto"), {QStringLiteral("--cadastros-por-hora"), "15"});
  const auto flood = [&](const QByteArray &address, int count) {
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
      const QByteArray email =
          "loja" + QByteArray::number(i) + '-' + address.split('.').last() + "@teste.example";
      HttpCall call{service.http() + "/app2.php",
                    formBody({{"email", email}, {"pass", kInitialPassword}}),
                    {"Authorization: Bearer " + kTillKey},
                    {}};
      call.sourceAddress = address;
      const HttpResult result = perform(call);
      EXPECT_EQ(result.status, 200);
      if (result.body == "1") {
        EXPECT_EQ(accepted++, i) << "only the first ones are taken";
      }
    }
    return accepted;
  };
  EXPECT_EQ(flood("127.0.5.1", 400), 10);
  EXPECT_EQ(flood("127.0.5.2", 20), 5) << "15 in all";
  EXPECT_TRUE(logged(service, "limite de empresas novas por hora atingido"));
  EXPECT_EQ(registerCompany(service, "loja0-1@teste.example", "Renovada", kInitialPassword).body,
            "1")
      << "a company that exists renews its data beyond the limit";
}

INSTANTIATE_TEST_SUITE_P(Stores, Pairing,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return storeKindName(info.param); });

} // namespace
} // namespace pontelo::test

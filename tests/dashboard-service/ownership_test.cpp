#include "panel_owner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Who may write a company's figures, probed as hostile clients would, against a service with the
// test paths on so that the unguarded listing tells what was stored.
class Ownership : public testing::Test {
protected:
  // A fatal failure here keeps the test body from running against a service that did not start.
  void SetUp() override {
    if (!service.failure().isEmpty())
      FAIL() << service.failure().toStdString();
  }

  // The body is not null, so perform() sends a POST. The origin is a parameter so that a test can
  // pose as another site.
  HttpResult openNewInstallation(const QByteArray &session, const QByteArray &origin) const {
    return perform({service.http() + "/nova-instalacao",
                    "",
                    {"Origin: " + origin, "Cookie: sessao=" + session},
                    {}});
  }

  // Whether the service's log file shows the text within a few seconds (it is flushed every 2 s).
  bool logged(const QByteArray &text) const {
    // Fifty tries 100 ms apart give about five seconds, more than one flush interval. The file is
    // read from the start on each try, and one that cannot be opened yet counts as a miss.
    QFile log(QDir(service.dataFolder()).filePath("dashboard-service.log"));
    for (int i = 0; i < 50; ++i, QThread::msleep(100))
      if (log.open(QIODevice::ReadOnly)) {
        if (log.readAll().contains(text))
          return true;
        // open() fails on a file that is already open, so without this the next try would read
        // nothing.
        log.close();
      }
    return false;
  }

  // The mark travels inside the document, so the listing can tell which of several posts was
  // stored.
  static QByteArray marked(const QByteArray &mark) {
    return sampleDocumentWith({{"marca", QString::fromUtf8(mark)}});
  }

  // The listing shows the stored JSON escaped for HTML, so the quotation marks are searched for as
  // entities, with no space after the colon.
  static QByteArray markSeen(const QByteArray &mark) {
    return "&quot;marca&quot;:&quot;" + mark + "&quot;";
  }

  // googletest builds a new fixture object for each test, so every test starts a service of its
  // own.
  ServiceInstance service{true};
};

const QByteArray kEmail = "dono@padaria.example";

TEST_F(Ownership, OnlyTheBoundKeyPostsTheFigures) {
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  struct Case {
    const char *what;
    QByteArray key;
    QByteArray answer;
  };
  const std::vector<Case> cases{
      {"no key", {}, "0"},
      {"another installation's key", kOtherKey, "0"},
      {"not a key", "abc", "0"},
      {"the key in capitals", kTillKey.toUpper(), "0"},
      {"the key cut short", kTillKey.left(63), "0"},
      {"the bound key", kTillKey, "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(postDocument(service, kEmail, marked(c.what), c.key).body, c.answer);
  }
  const QByteArray section = storedFor(service, kEmail);
  EXPECT_TRUE(section.contains(markSeen("the bound key"))) << section.left(500).data();
  for (const Case &c : cases)
    if (c.answer == "0") {
      EXPECT_FALSE(section.contains(markSeen(c.what))) << c.what;
    }
  EXPECT_TRUE(logged("recusado (/app.php): documento sem a chave da instalação ligada à empresa: " +
                     kEmail));
}

TEST_F(Ownership, APostForAnUnregisteredEmailStoresNothing) {
  // A key makes no difference here: there is no company for it to be bound to.
  for (const QByteArray &key : {QByteArray(), kTillKey}) {
    SCOPED_TRACE(key.isEmpty() ? "without a key" : "with a key");
    EXPECT_EQ(postDocument(service, "ninguem@padaria.example", sampleDocument(), key).body, "0");
  }
  EXPECT_TRUE(storedFor(service, "ninguem@padaria.example").isEmpty());
}

// Before the owner's first login, the first key holds the company: nobody else re-registers it
// with another key, without one or with another password; the till itself may renew its data.
TEST_F(Ownership, TheFirstKeyHoldsTheCompanyBeforeTheOwnersFirstLogin) {
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  struct Case {
    const char *what;
    QByteArray fantasia;
    QByteArray password;
    QByteArray key;
    QByteArray answer;
  };
  const std::vector<Case> cases{
      {"another key", "Intrusa A", "senha-do-intruso", kOtherKey, "0"},
      {"no key", "Intrusa B", "senha-do-intruso", {}, "0"},
      {"no key, same password", "Intrusa C", kInitialPassword, {}, "0"},
      {"not a key", "Intrusa D", kInitialPassword, "zz", "0"},
      {"the till again", "Padaria Central", kInitialPassword, kTillKey, "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(registerCompany(service, kEmail, c.fantasia, c.password, c.key).body, c.answer);
  }
  EXPECT_TRUE(
      logged("recusado (/app2.php): sem a chave da instalação ligada à empresa: " + kEmail));
  EXPECT_EQ(logIn(service.http(), kEmail, "senha-do-intruso").status, 401);
  QThread::msleep(1100); // the wrong password above slows the next attempt from this address
  const QByteArray session = firstLogin(service, kEmail);
  ASSERT_FALSE(session.isEmpty());
  const QByteArray page = openPanel(service.http(), session).body;
  EXPECT_TRUE(page.contains("<h1>Padaria Central</h1>"));
  EXPECT_FALSE(page.contains("Intrusa"));
  EXPECT_FALSE(page.contains("id=\"desprotegido\""));
}

// A reinstalled till has a new key; it is bound only inside the short window the owner opens on
// the page, and from then on the old installation no longer posts.
TEST_F(Ownership, ANewInstallationIsBoundOnlyInsideTheOwnersWindow) {
  const QByteArray session = ownerSession(service, kEmail);
  ASSERT_FALSE(session.isEmpty());
  const QByteArray origin = service.http().toUtf8();
  // With no window open the new key is refused. The same registration succeeds further down, so
  // the window is what makes the difference.
  EXPECT_EQ(registerCompany(service, kEmail, "Reinstalada", kInitialPassword, kOtherKey).body, "0");

  struct Refusal {
    const char *what;
    HttpResult result;
    long status;
  };
  // The requests are sent while this list is built; the loop below only compares their answers.
  // Without a valid session the answer is 401, while a valid session used from a foreign origin
  // gets 403.
  const std::vector<Refusal> refusals{
      {"no session", openNewInstallation({}, origin), 401},
      {"forged session", openNewInstallation(QByteArray(64, 'a'), origin), 401},
      {"another site", openNewInstallation(session, "http://evil.example"), 403},
  };
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.result.status, r.status);
  }
  // None of the refused requests may have opened the window on the side.
  EXPECT_FALSE(openPanel(service.http(), session).body.contains("id=\"janela\""));

  ASSERT_EQ(openNewInstallation(session, origin).status, 303);
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("id=\"janela\""));
  // Sent while the window is open and before the registration, the one moment when a post could
  // wrongly bind the key.
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), kOtherKey).body, "0")
      << "a post never binds a key";
  EXPECT_EQ(registerCompany(service, kEmail, "Reinstalada", kInitialPassword, kOtherKey).body, "1");
  // Binding a key uses the window up, so a second installation cannot slip in after the first.
  EXPECT_FALSE(openPanel(service.http(), session).body.contains("id=\"janela\""));

  // There is one bound key at a time: the new one replaces the till's, which stops working at
  // once.
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), kTillKey).body, "0");
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), kOtherKey).body, "1");
  const QByteArray third(64, 'c');
  EXPECT_EQ(registerCompany(service, kEmail, "Terceira", kInitialPassword, third).body, "0")
      << "the window closes once a key is bound";
  // The registrations above, including the accepted one, carried the initial password, so this
  // login shows that renewing a company leaves the owner's password alone.
  EXPECT_EQ(logIn(service.http(), kEmail, kOwnerPassword).status, 303)
      << "the owner's password was not reset";
}

// An older program posts without a key: its company keeps working, its page says the figures are
// not protected, and the first registration carrying a key binds it.
TEST_F(Ownership, AnOlderProgramKeepsWorkingUntilAKeyIsBound) {
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword, {}).body, "1");
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria Antiga", kInitialPassword, {}).body, "1");
  EXPECT_EQ(postDocument(service, kEmail, marked("sem chave"), {}).body, "1");
  EXPECT_EQ(postDocument(service, kEmail, marked("com chave"), kTillKey).body, "1")
      << "a post does not bind a key";
  EXPECT_EQ(postDocument(service, kEmail, marked("sem chave de novo"), {}).body, "1");

  const QByteArray session = firstLogin(service, kEmail);
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("id=\"desprotegido\""));

  // The owner changed the password, so the updated program needs the owner's window.
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword, kTillKey).body, "0");
  ASSERT_EQ(openNewInstallation(session, service.http().toUtf8()).status, 303);
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword, kTillKey).body, "1");
  EXPECT_FALSE(openPanel(service.http(), session).body.contains("id=\"desprotegido\""));
  EXPECT_EQ(postDocument(service, kEmail, marked("antigo"), {}).body, "0");
  EXPECT_EQ(registerCompany(service, kEmail, "Antiga", kOwnerPassword, {}).body, "0");
  EXPECT_EQ(postDocument(service, kEmail, marked("novo"), kTillKey).body, "1");
}

// A company an older program registered without a key binds one only through its owner: a
// stranger's keyed registration, with the built-in password or one of his own, is refused and
// changes neither the company nor its password.
TEST_F(Ownership, AKeylessCompanyIsPairedOnlyThroughItsOwnersWindow) {
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword, {}).body, "1");
  for (const QByteArray &password : {kInitialPassword, QByteArray("senha-do-intruso")}) {
    SCOPED_TRACE(password.toStdString());
    EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", password, kOtherKey).body, "0");
  }
  EXPECT_TRUE(logged("recusado (/app2.php): chave nova sem o código de acesso nem a janela de "
                     "nova instalação do dono: " +
                     kEmail));
  EXPECT_EQ(logIn(service.http(), kEmail, "senha-do-intruso").status, 401);
  QThread::msleep(1100); // the wrong password above slows the next attempt
  const QByteArray session = firstLogin(service, kEmail);
  const QByteArray page = openPanel(service.http(), session).body;
  EXPECT_FALSE(page.contains("Intrusa"));
  EXPECT_TRUE(page.contains("id=\"desprotegido\""));
  EXPECT_TRUE(page.contains("permita a nova instalação aqui")) << "the page says how to pair";

  ASSERT_EQ(openNewInstallation(session, service.http().toUtf8()).status, 303);
  EXPECT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword, kTillKey).body, "1");
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), {}).body, "0");
  EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", kInitialPassword, {}).body, "0");
  EXPECT_EQ(registerCompany(service, kEmail, "Intrusa", kInitialPassword, kOtherKey).body, "0");
  EXPECT_EQ(postDocument(service, kEmail, sampleDocument(), kTillKey).body, "1");
}

TEST_F(Ownership, ARegistrationWithoutAnAddressStoresNothing) {
  // The whole listing is compared before and after, which also catches a company stored under an
  // altered address.
  const QByteArray before = storedCompanies(service);
  // Covers a blank address, a missing at sign, a domain without a dot, an empty part before the at
  // sign, a domain starting with a dot, inner spaces and two at signs.
  for (const QByteArray &email :
       {QByteArray(), QByteArray("   "), QByteArray("sem-arroba"), QByteArray("a@b"),
        QByteArray("@padaria.example"), QByteArray("dono@.example"),
        QByteArray("dono da padaria@padaria.example"), QByteArray("a@b@padaria.example")}) {
    SCOPED_TRACE(email.toStdString());
    EXPECT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "0");
  }
  // Here the e-mail field is absent altogether, not just empty.
  const HttpResult noField =
      perform({service.http() + "/app2.php", formBody({{"pass", kInitialPassword}}), {}, {}});
  EXPECT_EQ(noField.body, "0");
  EXPECT_EQ(storedCompanies(service), before);
}

// Whatever is not a dashboard document is refused, and the page keeps the last good one.
TEST_F(Ownership, ADocumentWithoutTheDashboardsSectionsLeavesThePreviousOne) {
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  ASSERT_EQ(postDocument(service, kEmail, marked("bom")).body, "1");
  // One document lacks a section; the other has it under the right name but with an empty object
  // as its value.
  QJsonObject missing = QJsonDocument::fromJson(sampleDocument()).object();
  missing.remove("lucrosPresumidos");
  QJsonObject wrongKind = QJsonDocument::fromJson(sampleDocument()).object();
  wrongKind.insert("caixasAbertos", QJsonObject{});
  // The rest are valid JSON of the wrong shape, nothing at all, JSON cut off midway, and a good
  // document wrapped in an array.
  for (const QByteArray &document :
       {QByteArray("{}"), QByteArray("[]"), QByteArray("1"), QByteArray("null"), QByteArray(),
        QByteArray("\"texto\""), QByteArray("{\"vendas\":"),
        QJsonDocument(missing).toJson(QJsonDocument::Compact),
        QJsonDocument(wrongKind).toJson(QJsonDocument::Compact), "[" + sampleDocument() + "]"}) {
    SCOPED_TRACE(document.left(60).toStdString());
    EXPECT_EQ(postDocument(service, kEmail, document).body, "0");
  }
  EXPECT_TRUE(storedFor(service, kEmail).contains(markSeen("bom")));
}

// Figures a client made up out of range show as "—", never as a wrapped-around amount or "nan".
TEST_F(Ownership, FiguresOutOfRangeShowAsADash) {
  const QByteArray session = ownerSession(service, kEmail);
  QJsonObject root = QJsonDocument::fromJson(sampleDocument()).object();
  // toObject() returns a copy, so every changed object must be inserted back into its parent, from
  // the innermost outwards, or the change is lost.
  QJsonObject forms = root["f_pagamentos"].toObject();
  forms["dinheiro"] = 1e300;
  forms["pix"] = -9.3e16;
  root["f_pagamentos"] = forms;
  QJsonObject cash = root["caixa"].toObject();
  // JSON numbers cannot express NaN or infinity, so these are sent as text that a conversion to
  // double could turn into them.
  cash["saldoAtual"] = "nan";
  cash["EntradaAtual"] = "inf";
  cash["SaidaAtual"] = "-inf";
  root["caixa"] = cash;
  QJsonObject profits = root["lucrosPresumidos"].toObject();
  QJsonObject report = profits["relatorioVendas"].toObject();
  QJsonObject done = report["concluidas"].toObject();
  done["quantidadeVendas"] = 1e19;
  done["valorVendas"] = 9.3e16;
  report["concluidas"] = done;
  profits["relatorioVendas"] = report;
  root["lucrosPresumidos"] = profits;
  // The document is accepted, since its sections are in place; the odd figures have to be dealt
  // with when the page is drawn.
  ASSERT_EQ(postDocument(service, kEmail, QJsonDocument(root).toJson(QJsonDocument::Compact)).body,
            "1");
  const QByteArray page = openPanel(service.http(), session).body;
  ASSERT_TRUE(page.contains("Formas de pagamento hoje"));
  EXPECT_TRUE(page.contains("—"));
  // The first text is how the largest signed 64-bit integer would begin if shown as cents:
  // 92.233.720.368.547.758,07. The "e+" would come from a number written with an exponent.
  for (const char *wrong : {"92.233.720", "--", "nan", "inf", "e+"}) {
    SCOPED_TRACE(wrong);
    // The search starts at the body, so that styles or other text in the head do not count. On a
    // hit, the message shows the page from up to 200 bytes before it.
    const qsizetype at = page.indexOf(wrong, page.indexOf("<body"));
    EXPECT_LT(at, 0) << page.mid(std::max<qsizetype>(0, at - 200), 400).data();
  }
}

} // namespace
} // namespace pontelo::test

// The owner's e-mails end to end: the service sends through Debian's aiosmtpd on loopback, with
// STARTTLS under a private authority, while libfaketime moves the service's clock (a timestamp
// file read again at every call) through a shop's day.
#include "company_store.h"
#include "loopback_mail_server.h"
#include "owner_mail_setup.h"
#include "panel_owner.h"
#include "scratch_store.h"
#include "store_database.h"
#include "support/form_text.h"
#include "support/loopback_listener.h"
#include "support/missing_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pontelo::test {
namespace {

using service::MailChoices;
using service::StoreLocation;

constexpr char kEmail[] = "dono@padaria.example";
// A few ticks of the service's mail thread.
constexpr unsigned long kQuietMs = 4500;
constexpr int kArrivalSeconds = 30;

service::MailSettings settingsIn(const StoreLocation &location, const QString &email) {
  const SystemClock clock;
  const service::StoreDatabase database(location);
  return service::openCompanyStore(database, clock)->mailSettings(email);
}

// The whole message of the store's one waiting message.
QByteArray waitingMessage(const QString &dataFolder) {
  const service::StoreDatabase database(StoreLocation::sqlite(dataFolder));
  return database.read([](service::StoreConnection &db) {
    QSqlQuery row = db.runOnce(QStringLiteral("SELECT corpo FROM mensagens WHERE enviada IS NULL"));
    return row.next() ? row.value(0).toByteArray() : QByteArray();
  });
}

// How many waiting messages a process holds a claim on.
int claimedMessages(const QString &dataFolder) {
  const service::StoreDatabase database(StoreLocation::sqlite(dataFolder));
  return database.read([](service::StoreConnection &db) {
    QSqlQuery row = db.runOnce(QStringLiteral(
        "SELECT count(*) FROM mensagens WHERE enviada IS NULL AND reivindicada IS NOT NULL"));
    return row.next() ? row.value(0).toInt() : -1;
  });
}

QString linkAfter(const QString &text, const QString &before) {
  const QRegularExpression link(QRegularExpression::escape(before) + QStringLiteral(" *(\\S+)"));
  return link.match(text).captured(1);
}

// The link as the test reaches the service: the mails name the page's public address.
QString reachable(const ServiceInstance &service, const QString &link) {
  return QString(link).replace(kPageUrl, service.http());
}

class OwnerMail : public testing::Test {
protected:
  void SetUp() override {
    if (!PreloadedClock::installed())
      PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
    if (!mail.missing().isEmpty())
      PONTELO_MISSING_SERVICE(mail.missing().toStdString());
  }

  QStringList serviceArguments(const QString &smtp = {}, const QString &authority = {}) const {
    return mailArguments(smtp.isEmpty() ? mail.url() : smtp,
                         authority.isEmpty() ? mail.authority() : authority);
  }

  // The service on its own SQLite store, filled with the bakery's four weeks and the choices.
  std::unique_ptr<ServiceInstance> start(const MailChoices &choices, const QString &dataFolder = {},
                                         const QStringList &arguments = {}) {
    const UnderFakedTime faked(time);
    auto service = std::make_unique<ServiceInstance>(
        false,
        [&](const QString &folder) {
          if (!dataFolder.isEmpty()) {
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QFile::link(dataFolder, folder));
          }
          if (!QFile::exists(QDir(folder).filePath(QStringLiteral("painel.sqlite"))))
            prepareStore(StoreLocation::sqlite(folder), {QString::fromLatin1(kEmail)}, choices,
                         shopZone);
        },
        QString(), arguments.isEmpty() ? serviceArguments() : arguments);
    EXPECT_TRUE(service->failure().isEmpty()) << service->failure().toStdString();
    return service;
  }

  QList<ReceivedMail> quietly(int expected) const {
    QThread::msleep(kQuietMs);
    const QList<ReceivedMail> found = mail.messages();
    EXPECT_EQ(found.size(), expected);
    return found;
  }

  LoopbackMailServer mail;
  FakedTime time{shopTime(0, 9, 0)};
  QTimeZone shopZone = kZone; // the owner's choice, when not the service's --fuso
};

const MailChoices kAlertOnly{true, false, std::nullopt, {}};
const MailChoices kSummaryOnly{false, true, std::nullopt, {}};
const MailChoices kBoth{true, true, std::nullopt, {}};

// Inside its hours the shop falls silent: one alert once three usual intervals (30 minutes here)
// pass, however long the silence lasts; one "voltou" when the posts return.
TEST_F(OwnerMail, ASilenceInsideTheUsualHoursGivesOneAlertThenOneReturn) {
  ASSERT_TRUE(mail.start());
  const auto service = start(kAlertOnly);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  time.set(shopTime(0, 9, 20));
  quietly(0);

  time.set(shopTime(0, 9, 40));
  QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  const ReceivedMail &alert = got.front();
  EXPECT_EQ(alert.header("To"), QStringLiteral("<%1>").arg(QLatin1String(kEmail)));
  EXPECT_TRUE(alert.header("Subject").startsWith(QString::fromUtf8(kShop)))
      << alert.header("Subject").toStdString();
  EXPECT_TRUE(alert.text.contains(
      QStringLiteral("não envia dados desde %1")
          .arg(shopTime(0, 9, 0).toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")))))
      << alert.text.toStdString();
  EXPECT_TRUE(alert.text.contains(QStringLiteral("Confira na loja")));
  EXPECT_FALSE(alert.header("Message-ID").isEmpty());
  EXPECT_FALSE(alert.header("Date").isEmpty());
  EXPECT_TRUE(alert.header("List-Unsubscribe")
                  .startsWith(QStringLiteral("<") + kPageUrl + QStringLiteral("/avisos/sair?")));
  EXPECT_EQ(alert.header("List-Unsubscribe-Post"), QStringLiteral("List-Unsubscribe=One-Click"));
  EXPECT_TRUE(alert.html.contains(QStringLiteral("não envia dados desde")));

  time.set(shopTime(0, 11, 0));
  quietly(1);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  got = mail.waitFor(2, kArrivalSeconds);
  ASSERT_EQ(got.size(), 2);
  EXPECT_TRUE(got[1].header("Subject").contains(QStringLiteral("voltou")))
      << got[1].header("Subject").toStdString();
  quietly(2);
}

// After closing time, and on the day the shop never opens, a silence is no news.
TEST_F(OwnerMail, NoAlertOutsideTheUsualHoursNorOnADayOff) {
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 17, 55));
  const auto service = start(kAlertOnly);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  time.set(shopTime(0, 21, 0));
  quietly(0);
  time.set(shopTime(6, 10, 0)); // Sunday
  quietly(0);
}

// Half an hour after the last usual hour ends (18:30), the day's summary: the page's own card of
// today, its payment forms and its products, word for word; a day without posts has none.
TEST_F(OwnerMail, TheDaySummaryCarriesThePagesFiguresAndADayWithoutPostsHasNone) {
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 17, 0));
  const auto service = start(kSummaryOnly);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  const QByteArray session = logIn(service->http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  const QString page = QString::fromUtf8(openPanel(service->http(), session).body);
  const QRegularExpression today(QStringLiteral("<section>\\n<h2>Hoje</h2>.*?</section>"),
                                 QRegularExpression::DotMatchesEverythingOption);
  const QString todayCard = today.match(page).captured(0);
  ASSERT_FALSE(todayCard.isEmpty());
  const QRegularExpression sales(QStringLiteral("Vendas hoje<b>([^<]+)</b>"));
  const QString salesText = sales.match(todayCard).captured(1);
  ASSERT_FALSE(salesText.isEmpty());

  time.set(shopTime(0, 18, 20));
  quietly(0);
  time.set(shopTime(0, 18, 31));
  const QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  const ReceivedMail &summary = got.front();
  EXPECT_TRUE(
      summary.header("Subject").contains(testMonday().toString(QStringLiteral("dd/MM/yyyy"))));
  EXPECT_TRUE(summary.html.contains(todayCard)) << summary.html.toStdString();
  EXPECT_TRUE(summary.html.contains(QStringLiteral("<h2>Formas de pagamento hoje</h2>")));
  EXPECT_TRUE(summary.html.contains(QStringLiteral("<h2>Produtos mais vendidos</h2>")));
  EXPECT_FALSE(summary.html.contains(QStringLiteral("<svg"))) << "mail readers draw no SVG";
  EXPECT_TRUE(summary.text.contains(QStringLiteral("Vendas hoje ") + salesText))
      << summary.text.toStdString();

  time.set(shopTime(1, 18, 31)); // Tuesday, no post
  quietly(1);
}

// A shop in Manaus, an hour behind the service's --fuso: its summary goes half an hour after its
// own last usual hour and names its own day, also when the service's day has already turned.
TEST_F(OwnerMail, AShopInAnotherZoneHasItsSummaryOnItsOwnDay) {
  const QTimeZone manaus(QByteArrayLiteral("America/Manaus"));
  shopZone = manaus;
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 17, 0, manaus));
  const auto service = start(kSummaryOnly);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  time.set(shopTime(0, 17, 40, manaus)); // 18:40 under --fuso: past its usual end there
  quietly(0);
  time.set(shopTime(0, 23, 30, manaus)); // the next day under --fuso
  const QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  EXPECT_TRUE(
      got.front().header("Subject").contains(testMonday().toString(QStringLiteral("dd/MM/yyyy"))))
      << got.front().header("Subject").toStdString();
}

// The hour the owner chose on the page moves the summary there.
TEST_F(OwnerMail, TheSummaryGoesAtTheOwnersHour) {
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 17, 0));
  const auto service = start(MailChoices{});
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  const QByteArray session = logIn(service->http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(perform({service->http() + "/avisos",
                     formBody({{"resumo", "1"}, {"hora", "20"}, {"endereco", kEmail}}),
                     {"Cookie: sessao=" + session, "Sec-Fetch-Site: same-origin"}})
                .status,
            303);
  time.set(shopTime(0, 18, 31));
  quietly(0);
  time.set(shopTime(0, 20, 1));
  const QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  EXPECT_TRUE(got.front().header("Subject").contains(QStringLiteral("resumo do dia")));
}

// The owner unsubscribes a kind by the mail reader's one click (RFC 8058) or by following the
// link to its button; a link altered or past its time changes nothing.
TEST_F(OwnerMail, UnsubscribeByTheOneClickPostAndByTheLink) {
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 8, 40));
  const auto service = start(kBoth);
  const StoreLocation store = StoreLocation::sqlite(service->dataFolder());
  QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  const QString oneClick =
      reachable(*service, got.front().header("List-Unsubscribe").mid(1).chopped(1));

  const QString forged =
      QString(oneClick).replace(QStringLiteral("alerta"), QStringLiteral("resumo"));
  EXPECT_EQ(perform({forged, "List-Unsubscribe=One-Click", {}}).status, 400);
  EXPECT_TRUE(settingsIn(store, kEmail).choices.daySummary);

  const HttpResult clicked = perform({oneClick,
                                      "List-Unsubscribe=One-Click",
                                      {"Content-Type: application/x-www-form-urlencoded"}});
  EXPECT_EQ(clicked.status, 200) << clicked.body.toStdString();
  EXPECT_FALSE(settingsIn(store, kEmail).choices.silenceAlert);
  EXPECT_TRUE(settingsIn(store, kEmail).choices.daySummary);

  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  time.set(shopTime(0, 18, 31));
  got = mail.waitFor(2, kArrivalSeconds);
  ASSERT_EQ(got.size(), 2) << "the summary, and no return mail for an alert turned off";
  const QString link =
      reachable(*service, linkAfter(got[1].text,
                                    QStringLiteral("Para não receber mais este tipo de e-mail:")));
  const HttpResult followed = perform({link, {}, {}});
  ASSERT_EQ(followed.status, 200);
  EXPECT_TRUE(settingsIn(store, kEmail).choices.daySummary) << "a link followed changes nothing";
  const QRegularExpression action(QStringLiteral("action=\"([^\"]+)\""));
  const QString target = action.match(QString::fromUtf8(followed.body))
                             .captured(1)
                             .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  const HttpResult pressed =
      perform({service->http() + target,
               "List-Unsubscribe=One-Click",
               {"Content-Type: application/x-www-form-urlencoded", "Sec-Fetch-Site: same-origin"}});
  EXPECT_EQ(pressed.status, 200);
  EXPECT_FALSE(settingsIn(store, kEmail).choices.daySummary);

  time.set(shopTime(61, 9, 0));
  EXPECT_EQ(perform({link, {}, {}}).status, 400) << "past its 60 days";
}

// The owner asks for another address on the page: a confirmation goes there, the mails keep
// going to the company's e-mail until its link is opened, then go to the new one.
TEST_F(OwnerMail, AnotherAddressOnlyAfterItsConfirmation) {
  ASSERT_TRUE(mail.start());
  const auto service = start(MailChoices{});
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  const QByteArray session = logIn(service->http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  const QByteArray page = openPanel(service->http(), session).body;
  EXPECT_TRUE(page.contains("action=\"/avisos\"")) << "offered with --smtp";
  const auto choose = [&](const QByteArray &address) {
    return perform({service->http() + "/avisos",
                    formBody({{"alerta", "1"}, {"hora", ""}, {"endereco", address}}),
                    {"Cookie: sessao=" + session, "Sec-Fetch-Site: same-origin"}});
  };
  ASSERT_EQ(choose("gerente@outra.example").status, 303);
  QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].header("To"), QStringLiteral("<gerente@outra.example>"));
  EXPECT_TRUE(got[0].header("List-Unsubscribe").isEmpty());
  const QString confirm = reachable(
      *service, linkAfter(got[0].text, QStringLiteral("abra este link nas próximas 24 horas:")));
  ASSERT_FALSE(confirm.isEmpty()) << got[0].text.toStdString();
  EXPECT_EQ(choose("outro@terceiro.example").status, 303);
  EXPECT_TRUE(openPanel(service->http(), session).body.contains("gerente@outra.example"));

  time.set(shopTime(0, 9, 40));
  got = mail.waitFor(2, kArrivalSeconds);
  ASSERT_EQ(got.size(), 2) << "no second confirmation so soon";
  EXPECT_EQ(got[1].header("To"), QStringLiteral("<%1>").arg(QLatin1String(kEmail)))
      << "not confirmed yet";

  const HttpResult opened = perform({confirm, {}, {}});
  EXPECT_EQ(opened.status, 200);
  EXPECT_TRUE(opened.body.contains("Endereço confirmado"));
  EXPECT_EQ(
      perform(
          {QString(confirm).replace(QStringLiteral("gerente"), QStringLiteral("intruso")), {}, {}})
          .status,
      400);
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  got = mail.waitFor(3, kArrivalSeconds);
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[2].header("To"), QStringLiteral("<gerente@outra.example>"));
}

// The mail server is away for an hour: the alert waits in the store, tried again later, and
// arrives once when the server is back; /metrics counts the failed tries and the one sent.
TEST_F(OwnerMail, AMailServerDownForAnHourGetsTheMessageLaterAndOnce) {
  time.set(shopTime(0, 8, 40));
  const auto service = start(kAlertOnly);
  QThread::msleep(kQuietMs);
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 9, 45));
  ASSERT_EQ(mail.waitFor(1, kArrivalSeconds).size(), 1);
  quietly(1);
  const QByteArray metrics = perform({service->http() + "/metrics", {}, {}}).body;
  EXPECT_TRUE(metrics.contains("painel_emails_total{resultado=\"enviado\"} 1\n")) << metrics.data();
  EXPECT_FALSE(metrics.contains("painel_emails_total{resultado=\"nova_tentativa\"} 0\n"));
  EXPECT_TRUE(service->log().contains("nova tentativa mais tarde"));
}

// A message no server took for a day is dropped with a line in the log that says what to check,
// and counted; it is not sent when a server comes back.
TEST_F(OwnerMail, AMessageUnsentForADayIsDroppedWithALogLine) {
  time.set(shopTime(0, 8, 40));
  const auto service = start(kAlertOnly);
  QThread::msleep(kQuietMs);
  time.set(shopTime(1, 9, 0));
  QThread::msleep(kQuietMs);
  EXPECT_TRUE(service->log().contains("descartado")) << service->log().data();
  EXPECT_TRUE(service->log().contains("Confira --smtp"));
  EXPECT_TRUE(perform({service->http() + "/metrics", {}, {}})
                  .body.contains("painel_emails_total{resultado=\"descartado\"} 1\n"));
  ASSERT_TRUE(mail.start());
  quietly(0);
}

// Stopped with a message waiting, the service sends it after its restart.
TEST_F(OwnerMail, AMessageWaitingSurvivesARestart) {
  const QTemporaryDir data;
  time.set(shopTime(0, 8, 40));
  auto first = start(kAlertOnly, data.path());
  QThread::msleep(kQuietMs);
  ASSERT_TRUE(first->log().contains("não enviado")) << first->log().data();
  first.reset();

  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 10, 0));
  const auto second = start(kAlertOnly, data.path());
  ASSERT_EQ(mail.waitFor(1, kArrivalSeconds).size(), 1);
  quietly(1);
}

// A process killed while the server had not yet answered leaves its claim: no other process
// sends the message before the claim is 10 minutes old, and then it goes once, with the same
// Message-ID.
TEST_F(OwnerMail, AClaimLeftByAKilledProcessIsSentAgainAfterTenMinutesWithTheSameId) {
  const QTemporaryDir data;
  const LoopbackListener silent(LoopbackListener::Behaviour::Silent);
  time.set(shopTime(0, 8, 40));
  auto first = start(kAlertOnly, data.path(),
                     serviceArguments(QStringLiteral("smtp://127.0.0.1:%1").arg(silent.port())));
  for (int waited = 0; silent.accepted() == 0 && waited < 100; ++waited)
    QThread::msleep(200);
  ASSERT_GT(silent.accepted(), 0);
  ASSERT_EQ(::kill(pid_t(first->pid()), SIGKILL), 0);
  first.reset();
  const QString claimedId = QRegularExpression(QStringLiteral("Message-ID: <([^>]+)>"))
                                .match(QString::fromLatin1(waitingMessage(data.path())))
                                .captured(1);
  ASSERT_FALSE(claimedId.isEmpty());

  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 8, 45));
  const auto second = start(kAlertOnly, data.path());
  quietly(0);
  time.set(shopTime(0, 8, 52));
  const QList<ReceivedMail> got = mail.waitFor(1, kArrivalSeconds);
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got.front().header("Message-ID"), QStringLiteral("<%1>").arg(claimedId));
  quietly(1);
}

// Stopped while the mail server says nothing, the service ends within a few seconds, and the
// message it was sending is released to wait for the next start, not lost and not held.
TEST_F(OwnerMail, AStopMidSendEndsSoonAndReleasesTheMessage) {
  const QTemporaryDir data;
  const LoopbackListener silent(LoopbackListener::Behaviour::Silent);
  time.set(shopTime(0, 8, 40));
  auto service = start(kAlertOnly, data.path(),
                       serviceArguments(QStringLiteral("smtp://127.0.0.1:%1").arg(silent.port())));
  for (int waited = 0; silent.accepted() == 0 && waited < 100; ++waited)
    QThread::msleep(200);
  ASSERT_GT(silent.accepted(), 0);
  QElapsedTimer stopping;
  stopping.start();
  service.reset();
  EXPECT_LT(stopping.elapsed(), 5000);
  EXPECT_FALSE(waitingMessage(data.path()).isEmpty());
  EXPECT_EQ(claimedMessages(data.path()), 0);
}

// A server whose certificate is not from the authority given is never handed the mail: the try
// fails, is logged with curl's reason and waits for the next.
TEST_F(OwnerMail, AServerOutsideTheAuthorityIsNotSentTo) {
  const LoopbackMailServer stranger;
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 8, 40));
  const auto service = start(kAlertOnly, {}, serviceArguments(mail.url(), stranger.authority()));
  quietly(0);
  EXPECT_TRUE(service->log().contains("nova tentativa mais tarde")) << service->log().data();
}

// The page offers the e-mails only when the service has a server to send them: without --smtp
// there is no form and no route.
TEST_F(OwnerMail, TheControlsAreOfferedOnlyWithAMailServer) {
  const auto service =
      start(kBoth, {}, {QStringLiteral("--fuso"), QStringLiteral("America/Sao_Paulo")});
  const QByteArray session = logIn(service->http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  EXPECT_FALSE(openPanel(service->http(), session).body.contains("/avisos"));
  EXPECT_EQ(perform({service->http() + "/avisos",
                     formBody({{"alerta", "1"}}),
                     {"Cookie: sessao=" + session, "Sec-Fetch-Site: same-origin"}})
                .status,
            404);
}

// A burst of address changes sends one confirmation, not one per post: the form never becomes a
// way to mail strangers; a burst of made-up links changes nothing.
TEST_F(OwnerMail, ABurstOfAddressChangesSendsOneConfirmation) {
  ASSERT_TRUE(mail.start());
  const auto service = start(MailChoices{});
  ASSERT_EQ(postDocument(*service, kEmail, sampleDocument()).body, "1");
  const QByteArray session = logIn(service->http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(session.isEmpty());
  QList<HttpCall> calls;
  for (int i = 0; i < 50; ++i)
    calls.append(
        {service->http() + "/avisos",
         formBody({{"endereco", QByteArray("alvo") + QByteArray::number(i) + "@estranho.example"}}),
         {"Cookie: sessao=" + session, "Sec-Fetch-Site: same-origin"}});
  for (int i = 0; i < 50; ++i)
    calls.append({service->http() + "/avisos/confirmar?c0=" + QString::fromLatin1(kEmail) +
                      "&c1=alvo1@estranho.example&ate=99999999999&assinatura=" +
                      QString::number(i).rightJustified(64, u'0'),
                  {},
                  {}});
  for (const HttpResult &result : performTogether(calls))
    EXPECT_TRUE(result.status == 303 || result.status == 400 || result.status == 503)
        << result.status;
  quietly(1);
  EXPECT_TRUE(
      settingsIn(StoreLocation::sqlite(service->dataFolder()), kEmail).choices.address.isEmpty());
}

// Two processes on one MariaDB store watch the same companies and race for the same queue: each
// alert is queued once and sent once, each with a Message-ID of its own.
TEST_F(OwnerMail, TwoProcessesOnOneMariadbStoreSendEachMessageOnce) {
  const ScratchStore scratch{StoreLocation::Kind::MariaDB};
  if (!scratch.missing().isEmpty())
    PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
  QStringList emails;
  for (int i = 0; i < 6; ++i)
    emails.append(QStringLiteral("dono%1@padaria.example").arg(i));
  prepareStore(scratch.location(), emails, kAlertOnly);
  ASSERT_TRUE(mail.start());
  time.set(shopTime(0, 8, 40));
  std::unique_ptr<ServiceInstance> processes[2];
  {
    const UnderFakedTime faked(time);
    for (auto &process : processes) {
      process = std::make_unique<ServiceInstance>(false, nullptr, QString(),
                                                  serviceArguments() + scratch.serviceArguments());
      ASSERT_TRUE(process->failure().isEmpty()) << process->failure().toStdString();
    }
  }
  QList<ReceivedMail> got = mail.waitFor(int(emails.size()), kArrivalSeconds);
  QThread::msleep(kQuietMs);
  got = mail.messages();
  ASSERT_EQ(got.size(), emails.size());
  QSet<QString> recipients, ids;
  for (const ReceivedMail &m : got) {
    recipients.insert(m.header("To"));
    ids.insert(m.header("Message-ID"));
  }
  EXPECT_EQ(recipients.size(), emails.size());
  EXPECT_EQ(ids.size(), emails.size());
}

} // namespace
} // namespace pontelo::test

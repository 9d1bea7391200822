// The parts of the owner's e-mails that decide and write, without a server: what a shop usually
// does, the message's encoding, the signed links, the outbox's delays and the options.
#include "html_text.h"
#include "loopback_mail_server.h"
#include "mail_links.h"
#include "mail_section.h"
#include "mime_message.h"
#include "outbox.h"
#include "scratch_store.h"
#include "service_options.h"
#include "shop_habits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QTimeZone kZone(QByteArrayLiteral("America/Sao_Paulo"));
const QDate kMonday(2027, 1, 4);

QDateTime at(const QDate &day, int hour, int minute) {
  return QDateTime(day, QTime(hour, minute), kZone);
}

// Four weeks before kMonday: Monday to Saturday from 08:00 to 17:50 every 10 minutes, and on the
// last Saturday only (one of four) an evening post at 21:00.
QList<QDateTime> bakeryPosts() {
  QList<QDateTime> posts;
  for (int back = 28; back >= 1; --back) {
    const QDate day = kMonday.addDays(-back);
    if (day.dayOfWeek() == Qt::Sunday)
      continue;
    for (int minutes = 8 * 60; minutes < 18 * 60; minutes += 10)
      posts.append(at(day, minutes / 60, minutes % 60));
    if (back == 2)
      posts.append(at(day, 21, 0));
  }
  return posts;
}

TEST(ShopHabits, TheUsualHoursIntervalAndDaysOffComeFromTheLastFourWeeks) {
  const ShopHabits habits = ShopHabits::learn(bakeryPosts(), kMonday);
  ASSERT_TRUE(habits.usualSeconds);
  EXPECT_EQ(*habits.usualSeconds, 600);
  for (int weekday = 0; weekday < 6; ++weekday) {
    EXPECT_FALSE(habits.dayOff[weekday]);
    for (int hour = 0; hour < 24; ++hour)
      EXPECT_EQ(habits.usualHours[weekday][hour], hour >= 8 && hour < 18) << weekday << ' ' << hour;
  }
  EXPECT_TRUE(habits.dayOff[6]) << "Sunday";
  EXPECT_FALSE(habits.usualHours[5][21]) << "one Saturday evening of four is no habit";
}

TEST(ShopHabits, ASilenceCountsOnlyInsideTheUsualHours) {
  const ShopHabits habits = ShopHabits::learn(bakeryPosts(), kMonday);
  const QDateTime yesterday = at(kMonday.addDays(-2), 17, 50);
  struct Case {
    const char *what;
    QDateTime lastPost;
    QDateTime now;
    bool silent;
  };
  const std::vector<Case> cases{
      {"29 minutes after a post", at(kMonday, 9, 0), at(kMonday, 9, 29), false},
      {"30 minutes after a post", at(kMonday, 9, 0), at(kMonday, 9, 30), true},
      {"before opening", yesterday, at(kMonday, 7, 50), false},
      {"20 minutes after opening, nothing since Saturday", yesterday, at(kMonday, 8, 20), false},
      {"30 minutes after opening", yesterday, at(kMonday, 8, 30), true},
      {"after closing", at(kMonday, 17, 0), at(kMonday, 21, 0), false},
      {"on Sunday", yesterday, at(kMonday.addDays(-1), 11, 0), false},
      {"a clock moved back", at(kMonday, 10, 0), at(kMonday, 9, 0), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(habits.silent(c.lastPost, c.now), c.silent) << c.what;
  EXPECT_FALSE(ShopHabits::learn({}, kMonday).silent(yesterday, at(kMonday, 12, 0)))
      << "a shop with no history has no habits to break";
}

TEST(ShopHabits, TheSummaryGoesHalfAnHourAfterTheLastUsualHourOrAtTheOwnersHour) {
  const ShopHabits habits = ShopHabits::learn(bakeryPosts(), kMonday);
  EXPECT_EQ(habits.summaryTime(kMonday, kZone, std::nullopt), at(kMonday, 18, 30));
  EXPECT_EQ(habits.summaryTime(kMonday, kZone, 21), at(kMonday, 21, 0));
  EXPECT_FALSE(habits.summaryTime(kMonday.addDays(6), kZone, std::nullopt)) << "Sunday";
}

// A subject beyond ASCII, a shop name with a line break and a header's worth of text: the
// message stays one header per line, and reads back as written.
TEST(MimeMessage, HeadersAreEncodedAndALineBreakNeverStartsAHeader) {
  const MailEnvelope envelope{QStringLiteral("Padaria\r\nBcc: vitima@example.com"),
                              QStringLiteral("painel@servico.example"),
                              QStringLiteral("dono@padaria.example"),
                              at(kMonday, 18, 30),
                              QStringLiteral("abc@servico.example"),
                              {{"List-Unsubscribe", QStringLiteral("<http://p/avisos/sair?x=1>")}}};
  const QString subject =
      QStringLiteral("Pão Quente: resumo do dia 04/01/2027 — ") + QString(40, QChar(u'ç'));
  const QByteArray raw =
      mimeMessage(envelope, {subject, QStringLiteral("Vendas hoje R$ 1.234,56\n.linha com ponto"),
                             QStringLiteral("<p>Vendas hoje <b>R$ 1.234,56</b></p>")});
  const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
  for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
    EXPECT_LE(line.size(), 78) << line.data();
    EXPECT_FALSE(line.startsWith("Bcc")) << line.data();
  }
  const test::ReceivedMail mail = test::parseMail(raw);
  EXPECT_EQ(mail.header("Subject"), subject);
  EXPECT_EQ(mail.header("Message-ID"), QStringLiteral("<abc@servico.example>"));
  EXPECT_EQ(mail.header("Date"), QStringLiteral("Mon, 4 Jan 2027 18:30:00 -0300"));
  EXPECT_EQ(mail.header("List-Unsubscribe"), QStringLiteral("<http://p/avisos/sair?x=1>"));
  EXPECT_EQ(mail.text.trimmed(), QStringLiteral("Vendas hoje R$ 1.234,56\n.linha com ponto"));
  EXPECT_EQ(mail.html.trimmed(), QStringLiteral("<p>Vendas hoje <b>R$ 1.234,56</b></p>"));
  EXPECT_NE(newMessageId(envelope.from), newMessageId(envelope.from));
  EXPECT_TRUE(newMessageId(envelope.from).endsWith(QStringLiteral("@servico.example")));
}

// The links' fields are what the service signed, for as long as it said; anything else is no
// link at all.
TEST(MailLinks, OnlyWhatTheServiceSignedAndOnlyInItsTime) {
  const test::ScratchStore scratch{StoreLocation::Kind::SQLite};
  const SystemClock clock;
  const StoreDatabase database(scratch.location());
  const SigningKey signing = SigningKey::fromStore(*openCompanyStore(database, clock));
  const MailLinks links(signing, QStringLiteral("https://painel.example"));
  const QDateTime now = at(kMonday, 9, 0);
  const auto query = [](const QString &link) {
    MailLinks::Query fields;
    const QUrlQuery parsed(QUrl(link).query());
    for (const auto &[name, value] : parsed.queryItems(QUrl::FullyDecoded))
      fields[name.toStdString()] = value.toStdString();
    return fields;
  };
  const QString unsubscribe =
      links.unsubscribe(QStringLiteral("dono@padaria.example"), MailKind::DaySummary, now);
  EXPECT_TRUE(unsubscribe.startsWith(QStringLiteral("https://painel.example/avisos/sair?")));
  const auto read = links.readUnsubscribe(query(unsubscribe), now.addDays(59));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->email, QStringLiteral("dono@padaria.example"));
  EXPECT_EQ(read->kind, MailKind::DaySummary);
  EXPECT_FALSE(links.readUnsubscribe(query(unsubscribe), now.addDays(61)));
  MailLinks::Query altered = query(unsubscribe);
  altered["c0"] = "outra@loja.example";
  EXPECT_FALSE(links.readUnsubscribe(altered, now));
  altered = query(unsubscribe);
  altered["c0"] = std::string(400, 'a');
  EXPECT_FALSE(links.readUnsubscribe(altered, now));
  EXPECT_FALSE(links.readConfirmation(query(unsubscribe), now)) << "one kind is not the other";

  const QString confirm = links.confirmation(QStringLiteral("dono@padaria.example"),
                                             QStringLiteral("gerente@outra.example"), now);
  const auto confirmed = links.readConfirmation(query(confirm), now.addSecs(3600));
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->address, QStringLiteral("gerente@outra.example"));
  EXPECT_FALSE(links.readConfirmation(query(confirm), now.addDays(2)));
}

// The controls show what the store holds: each kind as chosen, the hour, the address the mails go
// to and the one waiting for its link, escaped.
TEST(MailSection, TheControlsShowTheChoicesAndTheAddressWaiting) {
  MailSettings settings;
  settings.choices = {true, false, 7, QStringLiteral("gerente@outra.example")};
  settings.pendingAddress = QStringLiteral("\"><script>@x.example");
  settings.pendingUntil = at(kMonday, 10, 0);
  const QString html =
      mailSection(QStringLiteral("dono@padaria.example"), settings, at(kMonday, 9, 0));
  EXPECT_TRUE(html.contains(QStringLiteral("name=\"alerta\" value=\"1\" checked")));
  EXPECT_FALSE(html.contains(QStringLiteral("name=\"resumo\" value=\"1\" checked")));
  EXPECT_TRUE(html.contains(QStringLiteral("<option value=\"7\" selected>07:00</option>")));
  EXPECT_TRUE(html.contains(QStringLiteral("value=\"gerente@outra.example\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("&quot;&gt;&lt;script&gt;@x.example")));
  EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
  EXPECT_FALSE(mailSection(QStringLiteral("dono@padaria.example"), settings, at(kMonday, 11, 0))
                   .contains(QStringLiteral("id=\"pendente\"")))
      << "a link past its time waits for nothing";
}

// The plain part reads the HTML part: a line per heading, paragraph, card and row, no tags, no
// charts, entities decoded.
TEST(HtmlText, OneLinePerBlockWithoutTagsOrCharts) {
  const QString html =
      QStringLiteral("<section>\n<h2>Hoje</h2>\n<p class=\"periodo\">04/01/2027, até 17:00.</p>\n"
                     "<div class=\"cartao\">Vendas hoje<b>R$ 1.234,56</b></div>"
                     "<figure class=\"grafico\"><svg><text>R$ 500</text></svg></figure>"
                     "<table><tr><th>PIX</th><td>R$ 10,00</td><td>50%</td></tr></table>"
                     "<p>P&amp;B &lt;ok&gt;</p></section>");
  EXPECT_EQ(htmlText(withoutCharts(html)),
            QStringLiteral("Hoje\n04/01/2027, até 17:00.\nVendas hoje R$ 1.234,56\n"
                           "PIX R$ 10,00 50%\nP&B <ok>"));
}

TEST(Outbox, EachFailedTryWaitsLongerUpToAnHour) {
  EXPECT_EQ(Outbox::retryDelaySeconds(1), 60);
  EXPECT_EQ(Outbox::retryDelaySeconds(2), 120);
  EXPECT_EQ(Outbox::retryDelaySeconds(5), 960);
  EXPECT_EQ(Outbox::retryDelaySeconds(7), 3600);
  EXPECT_EQ(Outbox::retryDelaySeconds(40), 3600);
}

// --smtp names a server the service may trust with the mail, from an address of its own, with
// links to the page as owners reach it; the password only in a file of the service's user.
TEST(ServiceOptions, TheMailServerAndItsPasswordFile) {
  QTemporaryDir dir;
  const QString passwordFile = dir.filePath("smtp-senha");
  QFile file(passwordFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write("s3nha-do-smtp\n");
  file.close();
  const QStringList base{"dashboard-service", "--data", "/tmp/painel"};
  const QStringList mail{"--smtp",
                         "smtps://avisos@mail.example:465",
                         "--smtp-from",
                         "painel@servico.example",
                         "--painel-url",
                         "https://painel.example/",
                         "--smtp-password-file",
                         passwordFile};
  const ServiceOptions options = parseOptions(base + mail);
  ASSERT_TRUE(options.smtp);
  EXPECT_EQ(options.smtp->password, "s3nha-do-smtp");
  EXPECT_EQ(options.smtp->from, "painel@servico.example");
  EXPECT_EQ(options.pageUrl, "https://painel.example");
  EXPECT_FALSE(parseOptions(base).smtp);

  const std::vector<QStringList> refused{
      {"--smtp", "http://mail.example", "--smtp-from", "a@b.example", "--painel-url", "http://p"},
      {"--smtp", "smtp://u:senha@mail.example", "--smtp-from", "a@b.example", "--painel-url",
       "http://p"},
      {"--smtp", "smtp://mail.example", "--smtp-from", "sem-arroba", "--painel-url", "http://p"},
      {"--smtp", "smtp://mail.example", "--smtp-from", "a@b.example"},
      {"--smtp", "smtp://mail.example", "--smtp-from", "a@b.example", "--painel-url",
       "javascript:alert(1)"},
      {"--smtp-from", "a@b.example"},
  };
  for (const QStringList &arguments : refused)
    EXPECT_THROW(parseOptions(base + arguments), UsageError) << arguments.join(' ').toStdString();

  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_THROW(parseOptions(base + mail), UsageError) << "a password others can read";
}

} // namespace
} // namespace pontelo::service

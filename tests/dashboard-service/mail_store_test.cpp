// The store's side of the owner's e-mails on either engine: the choices, the state changes that
// queue a mail once, and the queue's claims, also from two stores on one database at once.
#include "common/clock.h"
#include "company_store.h"
#include "fresh_store.h"
#include "support/missing_service.h"

#include <QSet>
#include <QTimeZone>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace pontelo::service {
namespace {

const QString kEmail = QStringLiteral("dono@padaria.example");
const QDateTime kNow(QDate(2027, 1, 4), QTime(9, 0), QTimeZone::utc());

OutgoingMail letter(const QByteArray &text) {
  return {kEmail, "Message-ID: <" + text + "@p>\r\n\r\n" + text};
}

class MailStore : public test::FreshStore {
protected:
  void SetUp() override {
    FreshStore::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    store = openCompanyStore(*database, clock);
  }

  FixedClock clock{kNow};
  std::unique_ptr<CompanyStore> store;
};

// Both kinds start off; the choices are kept as written, the confirmed address only through its
// confirmation, which holds for the address asked and until its time.
TEST_P(MailStore, TheChoicesAndAnotherAddressOnlyOnceConfirmed) {
  EXPECT_FALSE(store->mailSettings(kEmail).choices.silenceAlert);
  EXPECT_FALSE(store->mailSettings(kEmail).choices.daySummary);
  EXPECT_TRUE(store->mailCompanies().isEmpty());
  store->saveMailChoices(kEmail, {true, false, 20, {}});
  EXPECT_EQ(store->mailSettings(kEmail).choices.summaryHour, 20);
  ASSERT_EQ(store->mailCompanies().size(), 1);

  const QDateTime until = kNow.addDays(1);
  ASSERT_TRUE(store->askMailAddress(kEmail, "gerente@outra.example", until, until.addSecs(-600)));
  EXPECT_FALSE(store->askMailAddress(kEmail, "outro@x.example", until, until.addSecs(-600)))
      << "one asked a moment ago is still pending";
  EXPECT_EQ(store->mailSettings(kEmail).pendingAddress, "gerente@outra.example");
  EXPECT_FALSE(store->confirmMailAddress(kEmail, "outro@x.example", kNow));
  EXPECT_FALSE(store->confirmMailAddress(kEmail, "gerente@outra.example", until.addSecs(1)));
  EXPECT_TRUE(store->mailSettings(kEmail).choices.address.isEmpty());
  EXPECT_TRUE(store->confirmMailAddress(kEmail, "gerente@outra.example", kNow));
  EXPECT_EQ(store->mailSettings(kEmail).choices.address, "gerente@outra.example");
  EXPECT_FALSE(store->confirmMailAddress(kEmail, "gerente@outra.example", kNow)) << "once";

  store->unsubscribe(kEmail, MailKind::SilenceAlert);
  EXPECT_FALSE(store->mailSettings(kEmail).choices.silenceAlert);
  EXPECT_TRUE(store->mailCompanies().isEmpty());
}

// A silence queues its alert once, its end one return, a day one summary.
TEST_P(MailStore, EachStateChangeQueuesItsMailOnce) {
  store->saveMailChoices(kEmail, {true, true, std::nullopt, {}});
  const QDateTime lastPost = kNow.addSecs(-3600);
  EXPECT_TRUE(store->queueSilence(kEmail, lastPost, letter("parou"), kNow));
  EXPECT_FALSE(store->queueSilence(kEmail, lastPost, letter("parou2"), kNow));
  EXPECT_EQ(store->mailSettings(kEmail).silentSince, lastPost);
  EXPECT_FALSE(store->queueReturn(kEmail, lastPost.addSecs(1), letter("outra"), kNow));
  EXPECT_TRUE(store->queueReturn(kEmail, lastPost, letter("voltou"), kNow));
  EXPECT_FALSE(store->queueReturn(kEmail, lastPost, letter("voltou2"), kNow));
  EXPECT_TRUE(store->queueSummary(kEmail, kNow.date(), letter("resumo"), kNow));
  EXPECT_FALSE(store->queueSummary(kEmail, kNow.date(), letter("resumo2"), kNow));
  EXPECT_FALSE(store->queueSummary(kEmail, kNow.date().addDays(-1), letter("ontem"), kNow));

  QStringList sent;
  while (const std::optional<QueuedMail> mail = store->claimMail(kNow, kNow.addSecs(-600))) {
    sent.append(QString::fromLatin1(mail->message.mid(mail->message.lastIndexOf('\n') + 1)));
    store->mailSent(mail->id, kNow);
  }
  EXPECT_EQ(sent, QStringList({"parou", "voltou", "resumo"}));
}

// A claim holds for 10 minutes; a postponed message waits for its time; a sent one is never
// claimed again; a dropped one is gone.
TEST_P(MailStore, AClaimHoldsUntilItIsStale) {
  store->queueMail(kEmail, letter("a"), kNow);
  const std::optional<QueuedMail> first = store->claimMail(kNow, kNow.addSecs(-600));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->attempts, 1);
  const QDateTime later = kNow.addSecs(9 * 60);
  EXPECT_FALSE(store->claimMail(later, later.addSecs(-600)));
  const QDateTime stale = kNow.addSecs(11 * 60);
  const std::optional<QueuedMail> again = store->claimMail(stale, stale.addSecs(-600));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, first->id);
  EXPECT_EQ(again->message, first->message) << "the same Message-ID";
  EXPECT_EQ(again->attempts, 2);
  store->mailPostponed(again->id, stale.addSecs(120));
  EXPECT_FALSE(store->claimMail(stale.addSecs(60), stale));
  const std::optional<QueuedMail> due = store->claimMail(stale.addSecs(120), stale);
  ASSERT_TRUE(due);
  store->mailSent(due->id, stale.addSecs(120));
  EXPECT_FALSE(store->claimMail(stale.addDays(1), stale.addDays(1)));

  store->queueMail(kEmail, letter("b"), kNow);
  const std::optional<QueuedMail> dropped = store->claimMail(kNow, kNow.addSecs(-600));
  ASSERT_TRUE(dropped);
  store->mailDropped(dropped->id);
  EXPECT_FALSE(store->claimMail(kNow.addDays(1), kNow.addDays(1)));
}

// Two stores on one database, as two processes, claim from one queue at once: every message is
// claimed by one of them, once.
TEST_P(MailStore, TwoStoresClaimingAtOnceTakeEachMessageOnce) {
  constexpr int kMessages = 40;
  for (int i = 0; i < kMessages; ++i)
    store->queueMail(kEmail, letter(QByteArray::number(i)), kNow);
  const StoreDatabase other(scratch.location());
  const std::unique_ptr<CompanyStore> stores[] = {openCompanyStore(*database, clock),
                                                  openCompanyStore(other, clock)};
  std::mutex guard;
  QList<qint64> claimed;
  std::vector<std::thread> processes;
  for (const auto &each : stores)
    processes.emplace_back([&, s = each.get()] {
      int idle = 0;
      while (idle < 20) {
        std::optional<QueuedMail> mail;
        try {
          mail = s->claimMail(kNow, kNow.addSecs(-600));
        } catch (const StoreError &) {
          // A lock given way to: try again, as the outbox's next tick would.
        }
        if (!mail) {
          ++idle;
          continue;
        }
        idle = 0;
        s->mailSent(mail->id, kNow);
        const std::lock_guard lock(guard);
        claimed.append(mail->id);
      }
    });
  for (std::thread &process : processes)
    process.join();
  EXPECT_EQ(claimed.size(), kMessages);
  EXPECT_EQ(QSet<qint64>(claimed.begin(), claimed.end()).size(), kMessages);
}

INSTANTIATE_TEST_SUITE_P(Stores, MailStore,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return test::storeKindName(info.param); });

} // namespace
} // namespace pontelo::service

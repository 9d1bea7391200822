// The owner's e-mails from service processes on a three-node Galera cluster, each on another node:
// the messages wait in the cluster's store, and each is claimed through one node, the claim
// committed, before its process sends it, so that no process on another node sends it too.
#include "loopback_mail_server.h"
#include "owner_mail_setup.h"
#include "scratch_store.h"
#include "service_instance.h"
#include "support/galera_cluster.h"
#include "support/missing_service.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace pontelo::test {
namespace {

constexpr int kProcesses = 3;
constexpr int kCompanies = 9;
constexpr int kArrivalMs = 30000;
// A few ticks of the service's mail thread.
constexpr unsigned long kQuietMs = 4500;

// The Message-IDs each recipient got, one entry per message received.
QMap<QString, QList<QString>> idsByRecipient(const QList<ReceivedMail> &messages) {
  QMap<QString, QList<QString>> ids;
  for (const ReceivedMail &message : messages)
    ids[message.header("To")].append(message.header("Message-ID"));
  return ids;
}

// Waits until every company's owner got a message, or until none came for 10 s (a node's loss
// stalls the others' commits for some seconds); then a few ticks more, so that a message sent
// twice is there too.
QList<ReceivedMail> settled(const LoopbackMailServer &mail) {
  QElapsedTimer sinceLast;
  sinceLast.start();
  for (qsizetype seen = mail.messages().size();
       idsByRecipient(mail.messages()).size() < kCompanies && sinceLast.elapsed() < 10000;
       QThread::msleep(200)) {
    if (const qsizetype now = mail.messages().size(); now != seen) {
      seen = now;
      sinceLast.restart();
    }
  }
  QThread::msleep(kQuietMs);
  return mail.messages();
}

class ClusterMail : public testing::Test {
protected:
  // The companies' silence alerts are due at 08:40, Monday; the processes start before the shops'
  // hours, so that once the clock moves they all race for the same messages.
  void SetUp() override {
    PONTELO_REQUIRE_GALERA(found);
    if (!PreloadedClock::installed())
      PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
    if (!mail.missing().isEmpty())
      PONTELO_MISSING_SERVICE(mail.missing().toStdString());
    cluster = found;
    scratch.emplace(*cluster);
    ASSERT_TRUE(scratch->missing().isEmpty()) << scratch->missing().toStdString();
    QStringList emails;
    for (int i = 0; i < kCompanies; ++i)
      emails.append(QStringLiteral("dono%1@padaria.example").arg(i));
    prepareStore(scratch->location(), emails, {true, false, std::nullopt, {}});
    ASSERT_TRUE(mail.start());

    const UnderFakedTime faked(time);
    for (int node = 0; node < kProcesses; ++node) {
      processes[node].emplace(false, nullptr, QString(),
                              mailArguments(mail.url(), mail.authority()) +
                                  scratch->serviceArguments(node));
      ASSERT_TRUE(processes[node]->failure().isEmpty()) << processes[node]->failure().toStdString();
    }
    ASSERT_TRUE(mail.messages().isEmpty()) << "nothing due before the shops' hours";
    time.set(shopTime(0, 8, 40));
  }
  // As on the cluster's store cases: the processes stop together, the cluster is left whole.
  void TearDown() override {
    stopTogether(processes);
    if (cluster) {
      EXPECT_TRUE(cluster->start());
    }
  }

  // Slow enough that the processes' sending overlaps, and that a node dies with sends in flight.
  LoopbackMailServer mail{std::chrono::milliseconds(300)};
  FakedTime time{shopTime(0, 7, 50)};
  std::optional<GaleraCluster> cluster;
  std::optional<ScratchStore> scratch;
  // Process i starts on node i.
  std::optional<ServiceInstance> processes[kProcesses];
};

// Each company's alert is sent once, whichever process claimed it, each with a Message-ID of its
// own.
TEST_F(ClusterMail, EachMessageIsSentOnceByOneOfTheNodesProcesses) {
  const QMap<QString, QList<QString>> ids = idsByRecipient(settled(mail));
  ASSERT_EQ(ids.size(), kCompanies);
  QSet<QString> distinct;
  for (auto recipient = ids.begin(); recipient != ids.end(); ++recipient) {
    EXPECT_EQ(recipient->size(), 1) << recipient.key().toStdString();
    distinct.insert(recipient->front());
  }
  EXPECT_EQ(distinct.size(), kCompanies) << "a Message-ID of each message's own";
}

// The first node killed with SIGKILL once the first message arrived, while the others are being
// claimed and sent: its process moves to another node. A claim it committed through the dead
// node whose sending it could not record (or whose answer it lost) waits until the claim is
// 10 minutes old, and is then sent again with the same Message-ID; no message ever goes twice
// before that, nor ever with two Message-IDs.
TEST_F(ClusterMail, ANodeKilledMidSendSendsNoMessageTwiceWithAnotherId) {
  QElapsedTimer waited;
  waited.start();
  while (mail.messages().isEmpty() && waited.elapsed() < kArrivalMs)
    QThread::msleep(5);
  ASSERT_FALSE(mail.messages().isEmpty());
  cluster->kill(0);
  const qsizetype atTheKill = mail.messages().size();
  RecordProperty("received_when_killed", int(atTheKill));

  QMap<QString, QList<QString>> ids = idsByRecipient(settled(mail));
  for (auto recipient = ids.begin(); recipient != ids.end(); ++recipient)
    EXPECT_EQ(recipient->size(), 1)
        << recipient.key().toStdString() << ": sent twice, " << recipient->join(u' ').toStdString();

  time.set(shopTime(0, 8, 52)); // every claim now stale
  ids = idsByRecipient(settled(mail));
  ASSERT_EQ(ids.size(), kCompanies) << atTheKill << " received when the node was killed";
  QSet<QString> distinct;
  for (auto recipient = ids.begin(); recipient != ids.end(); ++recipient) {
    EXPECT_EQ(QSet<QString>(recipient->begin(), recipient->end()).size(), 1)
        << recipient.key().toStdString() << ": sent again with another Message-ID, "
        << recipient->join(u' ').toStdString();
    distinct.insert(recipient->front());
  }
  EXPECT_EQ(distinct.size(), kCompanies);
}

} // namespace
} // namespace pontelo::test

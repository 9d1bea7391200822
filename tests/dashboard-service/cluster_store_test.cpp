// Service processes on a three-node Galera cluster, each on another node, as a provider runs them
// when the store must outlive the loss of a machine.
#include "mariadb/schema_lease.h"
#include "panel_owner.h"
#include "scratch_store.h"
#include "store_database.h"
#include "support/galera_cluster.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace pontelo::test {
namespace {

using namespace std::chrono_literals;

const QByteArray kEmail = "dono@padaria.example";
constexpr int kProcesses = 3;

// A document whose best-selling product names it, so a page shows which one it was drawn from.
QByteArray documentNamed(const QByteArray &product) {
  return sampleDocumentWith(
      {{"topProdutos",
        QJsonArray{QJsonObject{{"produto", QString::fromUtf8(product)}, {"quantidade", 3}}}}});
}

// A document whose day's sales are the post's number, so each headline kept says which post it
// came from; real-sized, with a few hundred products.
QByteArray documentOfSales(int post) {
  QJsonObject root = QJsonDocument::fromJson(sampleDocument()).object();
  QJsonObject totals = root[u"lucrosPresumidos"].toObject();
  QJsonObject report = totals[u"relatorioVendas"].toObject();
  QJsonObject day = report[u"diario"].toObject();
  day[u"vendasDia"] = post;
  report[u"diario"] = day;
  totals[u"relatorioVendas"] = report;
  root[u"lucrosPresumidos"] = totals;
  QJsonArray products;
  for (int i = 0; i < 300; ++i)
    products.append(
        QJsonObject{{"produto", QStringLiteral("Produto %1").arg(i)}, {"quantidade", i}});
  root[u"topProdutos"] = products;
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// How many headlines the store keeps for each post of the company, by the post's number, and its
// day's document.
struct Kept {
  QMap<int, int> headlines;
  QByteArray document;
};

Kept keptFor(const service::StoreLocation &location, const QByteArray &email) {
  Kept kept;
  const service::StoreDatabase database(location);
  database.read([&](service::StoreConnection &db) {
    QSqlQuery headlines =
        db.runOnce(QStringLiteral("SELECT vendas_dia, count(*) FROM chegadas WHERE email = ?"
                                  " GROUP BY vendas_dia"),
                   {QString::fromUtf8(email)});
    while (headlines.next())
      kept.headlines[headlines.value(0).toInt()] = headlines.value(1).toInt();
    QSqlQuery document = db.runOnce(
        QStringLiteral("SELECT corpo FROM documentos WHERE email = ? ORDER BY id DESC LIMIT 1"),
        {QString::fromUtf8(email)});
    if (document.next())
      kept.document = document.value(0).toByteArray();
  });
  return kept;
}

// The same database through one node alone.
service::StoreLocation throughNode(const service::StoreLocation &location,
                                   const GaleraCluster &cluster, int node) {
  return service::StoreLocation::mariadb(
      QStringLiteral("mariadb://%1@%2/%3")
          .arg(location.user, cluster.servers(node).section(u',', 0, 0), location.database),
      location.password);
}

class ClusterStore : public testing::Test {
protected:
  void SetUp() override {
    PONTELO_REQUIRE_GALERA(found);
    cluster = found;
    scratch.emplace(*cluster);
    ASSERT_TRUE(scratch->missing().isEmpty()) << scratch->missing().toStdString();
    for (int node = 0; node < kProcesses; ++node) {
      processes[node].emplace(false, nullptr, QString(), scratch->serviceArguments(node));
      ASSERT_TRUE(processes[node]->failure().isEmpty()) << processes[node]->failure().toStdString();
    }
  }
  // The processes stop together (each takes its time to end); a case that killed or stopped nodes
  // leaves the cluster whole for the next.
  void TearDown() override {
    stopTogether(processes);
    if (cluster) {
      EXPECT_TRUE(cluster->start());
    }
  }

  std::optional<GaleraCluster> cluster;
  std::optional<ScratchStore> scratch;
  // Process i starts on node i.
  std::optional<ServiceInstance> processes[kProcesses];
  ServiceInstance &process(int i) { return *processes[i]; }
};

// A post through one node is on the page the other nodes' processes serve; a session opened on
// one is valid on the others, and a password changed on one ends the other sessions on all.
TEST_F(ClusterStore, APostAndASessionHoldOnEveryNode) {
  const QByteArray session = ownerSession(process(0), kEmail);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(postDocument(process(1), kEmail, documentNamed("Broa-do-segundo")).body, "1");
  for (int i = 0; i < kProcesses; ++i)
    EXPECT_TRUE(openPanel(process(i).http(), session).body.contains("Broa-do-segundo")) << i;

  const QByteArray elsewhere = logIn(process(2).http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(elsewhere.isEmpty());
  ASSERT_EQ(
      changePassword(process(1).http(), session, kOwnerPassword, "outra-senha-9", "outra-senha-9")
          .status,
      303);
  EXPECT_FALSE(openPanel(process(0).http(), elsewhere).body.contains("Broa-do-segundo"))
      << "ended on every node";
}

// Wrong passwords through one node slow the next guess through another, from any address.
TEST_F(ClusterStore, LoginSlowdownsHoldAcrossNodes) {
  ASSERT_FALSE(ownerSession(process(0), kEmail).isEmpty());
  EXPECT_EQ(logInFrom("127.0.4.1", process(0).http(), kEmail, "errada-1").status, 401);
  EXPECT_EQ(logInFrom("127.0.4.2", process(1).http(), kEmail, "errada-1").status, 429);
  QThread::msleep(1100);
  EXPECT_EQ(logInFrom("127.0.4.2", process(2).http(), kEmail, "errada-1").status, 401);
  const HttpResult next = logInFrom("127.0.4.3", process(1).http(), kEmail, kOwnerPassword);
  EXPECT_EQ(next.status, 429);
  EXPECT_TRUE(next.body.contains("aguarde 2 s")) << "two failures, through two nodes";
}

// Posts of one company through two nodes at once meet in the cluster's certification, which
// refuses the later of two commits that touch the same rows: the refused one runs again (up to
// three times, a rare post refused that often is answered "0" and sent again by the till), and
// every post is kept once.
TEST_F(ClusterStore, PostsOfOneCompanyThroughTwoNodesAreEachKeptOnce) {
  ASSERT_EQ(registerCompany(process(0), kEmail, "Padaria", kInitialPassword).body, "1");
  constexpr int kEach = 40;
  std::atomic<int> refused = 0;
  std::thread posters[2];
  for (int side = 0; side < 2; ++side)
    posters[side] = std::thread([&, side] {
      for (int post = side * kEach; post < (side + 1) * kEach; ++post)
        for (int sent = 0; postDocument(process(side), kEmail, documentOfSales(post)).body != "1";
             ++sent) {
          ++refused;
          ASSERT_LT(sent, 10) << "post " << post << " refused again and again";
        }
    });
  for (std::thread &poster : posters)
    poster.join();
  const Kept kept = keptFor(scratch->location(), kEmail);
  for (int post = 0; post < 2 * kEach; ++post)
    EXPECT_EQ(kept.headlines.value(post), 1) << post;
  EXPECT_LE(refused, kEach / 10) << "a refusal by certification is run again";
}

// A till whose post's answer was lost (its node died while it committed) sends it again, maybe
// through another node: the post is kept once. The same document after another one is a new post.
TEST_F(ClusterStore, APostSentAgainIsKeptOnce) {
  ASSERT_EQ(registerCompany(process(0), kEmail, "Padaria", kInitialPassword).body, "1");
  const struct {
    int through;
    int sales;
    QMap<int, int> kept; // headlines by post, after it
  } posts[] = {
      {0, 1, {{1, 1}}},
      {1, 1, {{1, 1}}},
      {2, 2, {{1, 1}, {2, 1}}},
      {0, 1, {{1, 2}, {2, 1}}},
  };
  for (const auto &post : posts) {
    ASSERT_EQ(postDocument(process(post.through), kEmail, documentOfSales(post.sales)).body, "1");
    const Kept kept = keptFor(scratch->location(), kEmail);
    EXPECT_EQ(kept.headlines, post.kept) << "after post " << post.sales;
    EXPECT_EQ(kept.document, documentOfSales(post.sales));
  }
}

// A node killed with SIGKILL in the middle of a burst of posts through every node: every post
// answered "1" is kept exactly once (the till sends again what was not), no document is
// half-written, the process on the dead node answers "1" again within 10 s, and the node started
// again rejoins with every post made meanwhile.
TEST_F(ClusterStore, ANodeKilledMidBurstLosesNoPostAnsweredOne) {
  constexpr int kPosts = 120;
  for (int i = 0; i < kProcesses; ++i)
    ASSERT_EQ(registerCompany(process(i), "loja" + QByteArray::number(i) + "@rede.example", "Loja",
                              kInitialPassword)
                  .body,
              "1");
  std::atomic<int> acceptedOnTheFirst = 0;
  std::atomic<qint64> killedAt = 0;
  std::atomic<qint64> backAt = 0;
  QElapsedTimer clock;
  clock.start();
  std::thread tills[kProcesses];
  for (int i = 0; i < kProcesses; ++i)
    tills[i] = std::thread([&, i] {
      const QByteArray email = "loja" + QByteArray::number(i) + "@rede.example";
      for (int post = 0; post < kPosts; ++post) {
        // As the till does: a post not answered "1" is sent again, for at most a minute.
        const QElapsedTimer trying = [] {
          QElapsedTimer t;
          t.start();
          return t;
        }();
        while (postDocument(process(i), email, documentOfSales(post)).body != "1" &&
               trying.elapsed() < 60000)
          QThread::msleep(100);
        if (i != 0)
          continue;
        ++acceptedOnTheFirst;
        if (killedAt != 0 && backAt == 0)
          backAt = clock.elapsed();
      }
    });
  for (int waited = 0; acceptedOnTheFirst < 20 && waited < 20000; ++waited)
    QThread::msleep(1);
  cluster->kill(0);
  killedAt = clock.elapsed();
  for (std::thread &till : tills)
    till.join();

  ASSERT_NE(backAt, 0) << "the process on the dead node took no post after the kill";
  EXPECT_LE(backAt - killedAt, 10000) << "answered again within 10 s";
  for (int i = 0; i < kProcesses; ++i) {
    const QByteArray email = "loja" + QByteArray::number(i) + "@rede.example";
    const Kept kept = keptFor(scratch->location(), email);
    for (int post = 0; post < kPosts; ++post)
      EXPECT_EQ(kept.headlines.value(post), 1) << email.toStdString() << " post " << post;
    EXPECT_EQ(kept.headlines.size(), kPosts) << email.toStdString();
    EXPECT_EQ(kept.document, documentOfSales(kPosts - 1)) << "the last one posted, whole";
  }

  ASSERT_TRUE(cluster->start());
  const Kept rejoined =
      keptFor(throughNode(scratch->location(), *cluster, 0), "loja1@rede.example");
  EXPECT_EQ(rejoined.headlines.size(), kPosts) << "the node started again caught up";
}

// The whole cluster stopped under running processes: posts are answered "0" or 503, never "1";
// once it is back, the processes serve again by themselves and keep exactly what they took.
TEST_F(ClusterStore, TheWholeClusterStoppedNeverAnswersOneAndRecovers) {
  ASSERT_EQ(registerCompany(process(0), kEmail, "Padaria", kInitialPassword).body, "1");
  QList<int> accepted;
  int next = 0;
  const auto post = [&](int through) {
    const int number = next++;
    const HttpResult answer = postDocument(process(through), kEmail, documentOfSales(number));
    if (answer.body == "1")
      accepted.append(number);
    return answer;
  };
  ASSERT_EQ(post(0).body, "1");

  ASSERT_TRUE(cluster->stop());
  for (int i = 0; i < kProcesses; ++i) {
    const HttpResult answer = post(i);
    EXPECT_TRUE(answer.body == "0" || answer.status == 503) << answer.body.toStdString();
  }
  EXPECT_EQ(perform({process(1).http() + "/saude", {}, {}, {}, {}, {}}).status, 503);

  ASSERT_TRUE(cluster->start());
  for (int i = 0; i < kProcesses; ++i) {
    bool recovered = false;
    for (int attempt = 0; attempt < 100 && !recovered; ++attempt) {
      recovered = post(i).body == "1";
      if (!recovered)
        QThread::msleep(200);
    }
    EXPECT_TRUE(recovered) << "process " << i;
  }
  const Kept kept = keptFor(scratch->location(), kEmail);
  EXPECT_EQ(kept.headlines.keys(), accepted) << "every \"1\" kept, nothing else";
}

// A node that is not a synced member of the primary component (here one desynchronised, as a
// donor is) is passed over for the next of the list.
TEST(ClusterNodes, AProcessGoesToASyncedNode) {
  PONTELO_REQUIRE_GALERA(cluster);
  const ScratchStore scratch(cluster);
  ASSERT_TRUE(scratch.missing().isEmpty()) << scratch.missing().toStdString();
  const auto nodeInUse = [&] {
    const service::StoreDatabase database(scratch.location());
    return database.read([](service::StoreConnection &db) {
      QSqlQuery node = db.runOnce(QStringLiteral("SELECT @@wsrep_node_name"));
      return node.next() ? node.value(0).toString() : QString();
    });
  };
  EXPECT_EQ(nodeInUse(), "node1");
  ASSERT_TRUE(cluster.administer(0, QStringLiteral("SET GLOBAL wsrep_desync = ON")));
  EXPECT_EQ(nodeInUse(), "node2");
  EXPECT_TRUE(cluster.administer(0, QStringLiteral("SET GLOBAL wsrep_desync = OFF")));
}

// The schema's upgrade held through one node keeps a process opening the store through another
// waiting (a lock of the server's would hold on its own node only) until it is let go, or until
// its holder's lease ran out; processes opening a new store at once through every node upgrade
// it once.
TEST(ClusterSchema, AnUpgradeRunsOnceAcrossTheCluster) {
  PONTELO_REQUIRE_GALERA(cluster);
  const ScratchStore scratch(cluster);
  ASSERT_TRUE(scratch.missing().isEmpty()) << scratch.missing().toStdString();
  const service::StoreDatabase holder(throughNode(scratch.location(), cluster, 0));
  const auto openThroughTheSecond = [&] {
    return std::async(std::launch::async, [&] {
      const service::StoreDatabase opened(throughNode(scratch.location(), cluster, 1));
    });
  };
  const struct {
    const char *what;
    // Run through the holder's node while it holds the upgrade; none: it lets go.
    const char *meanwhile;
  } cases[] = {
      {"let go", nullptr},
      {"a holder that died, its lease run out", "UPDATE trava_esquema SET ate = 0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    holder.read([&](service::StoreConnection &db) {
      std::optional<service::SchemaLease> lease(std::in_place, db);
      std::future<void> second = openThroughTheSecond();
      EXPECT_EQ(second.wait_for(1500ms), std::future_status::timeout)
          << "the second node's process waits";
      if (c.meanwhile)
        db.execute(QString::fromLatin1(c.meanwhile));
      else
        lease.reset();
      EXPECT_EQ(second.wait_for(5s), std::future_status::ready);
    });
  }

  const ScratchStore fresh(cluster);
  ASSERT_TRUE(fresh.missing().isEmpty()) << fresh.missing().toStdString();
  std::vector<std::future<void>> openings;
  for (int i = 0; i < 6; ++i)
    openings.push_back(std::async(std::launch::async, [&, i] {
      const service::StoreDatabase opened(throughNode(fresh.location(), cluster, i % 3));
    }));
  for (std::future<void> &opening : openings)
    EXPECT_NO_THROW(opening.get());
  const service::StoreDatabase store(fresh.location());
  store.read([](service::StoreConnection &db) {
    QSqlQuery versions = db.runOnce(
        QStringLiteral("SELECT count(*), count(DISTINCT versao), max(versao) FROM versao_esquema"));
    ASSERT_TRUE(versions.next());
    EXPECT_EQ(versions.value(0).toInt(), versions.value(2).toInt()) << "each version once";
    EXPECT_EQ(versions.value(1).toInt(), versions.value(2).toInt());
  });
}

} // namespace
} // namespace pontelo::test

// Two service processes on one MariaDB database, as a provider runs them behind one address.
#include "common/clock.h"
#include "company_store.h"
#include "panel_owner.h"
#include "scratch_store.h"
#include "support/free_port.h"
#include "support/missing_service.h"
#include "support/private_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace pontelo::test {
namespace {

using service::StoreLocation;

const QByteArray kEmail = "dono@padaria.example";

// A document whose best-selling product names it, so a page shows which one it was drawn from.
QByteArray documentNamed(const QByteArray &product) {
  return sampleDocumentWith(
      {{"topProdutos",
        QJsonArray{QJsonObject{{"produto", QString::fromUtf8(product)}, {"quantidade", 3}}}}});
}

bool isLoginPage(const HttpResult &page) {
  return page.status == 200 && page.body.contains("action=\"/entrar\"");
}

// How many posts the store counted for the company, and its newest document.
struct Stored {
  qsizetype arrivals = 0;
  QByteArray newest;
};

Stored storedIn(const StoreLocation &location) {
  const SystemClock clock;
  const service::StoreDatabase database(location);
  const auto storeEngine = service::openCompanyStore(database, clock);
  const service::CompanyStore &store = *storeEngine;
  const auto newest = store.lastDocument(QString::fromUtf8(kEmail));
  return {store.arrivals(QString::fromUtf8(kEmail), 100000).size(),
          newest ? newest->body : QByteArray()};
}

class SharedStore : public testing::Test {
protected:
  void SetUp() override {
    if (!scratch.missing().isEmpty())
      PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
    for (auto &process : processes) {
      process.emplace(false, nullptr, QString(), scratch.serviceArguments());
      ASSERT_TRUE(process->failure().isEmpty()) << process->failure().toStdString();
    }
  }

  ScratchStore scratch{StoreLocation::Kind::MariaDB};
  std::optional<ServiceInstance> processes[2];
  ServiceInstance &first() { return *processes[0]; }
  ServiceInstance &second() { return *processes[1]; }
};

// A post to one is on the page the other serves; a session opened on one is valid on the other;
// a password changed on one ends the other sessions on both.
TEST_F(SharedStore, EitherProcessServesEveryRequest) {
  const QByteArray session = ownerSession(first(), kEmail);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(postDocument(second(), kEmail, documentNamed("Broa-do-segundo")).body, "1");
  EXPECT_TRUE(openPanel(first().http(), session).body.contains("Broa-do-segundo"));
  EXPECT_TRUE(openPanel(second().http(), session).body.contains("Broa-do-segundo"))
      << "the session opened on the first";

  const QByteArray elsewhere = logIn(second().http(), kEmail, kOwnerPassword).cookie("sessao");
  ASSERT_FALSE(elsewhere.isEmpty());
  ASSERT_TRUE(openPanel(first().http(), elsewhere).body.contains("Broa-do-segundo"));
  ASSERT_EQ(
      changePassword(first().http(), session, kOwnerPassword, "outra-senha-9", "outra-senha-9")
          .status,
      303);
  EXPECT_TRUE(isLoginPage(openPanel(second().http(), elsewhere))) << "ended on the other";
  EXPECT_TRUE(openPanel(second().http(), session).body.contains("Broa-do-segundo"))
      << "the changer's own session stays";
}

// Wrong passwords from fresh addresses, spread over both processes, make one e-mail's wait: each
// guess doubles it for every address on either process, and the owner's trusted browser is not
// held by it.
TEST_F(SharedStore, WrongPasswordsCountedByBothSlowTheNext) {
  QByteArray device;
  ASSERT_FALSE(ownerSession(first(), kEmail, &device).isEmpty());
  EXPECT_EQ(logInFrom("127.0.3.1", first().http(), kEmail, "errada-1").status, 401);
  EXPECT_EQ(logInFrom("127.0.3.2", second().http(), kEmail, "errada-1").status, 429)
      << "a fresh address on the other process waits for the e-mail";
  QThread::msleep(1100);
  EXPECT_EQ(logInFrom("127.0.3.2", second().http(), kEmail, "errada-1").status, 401);
  const HttpResult third = logInFrom("127.0.3.3", first().http(), kEmail, kOwnerPassword);
  EXPECT_EQ(third.status, 429);
  const auto seconds = QRegularExpression(QStringLiteral("aguarde (\\d+) s"))
                           .match(QString::fromUtf8(third.body))
                           .captured(1)
                           .toInt();
  EXPECT_EQ(seconds, 2) << "two failures, on two processes, double the wait once";
  EXPECT_EQ(logInFrom("127.0.3.9", first().http(), kEmail, kOwnerPassword, device).status, 303)
      << "the owner's trusted browser is not held";
}

// With --reuse-port both processes bind one port (the kernel spreads connections over them) and it
// answers; without it a process cannot bind the port the others hold.
TEST_F(SharedStore, TwoProcessesListenOnOnePortWithReusePort) {
  const QString port = QString::number(freeLoopbackPort());
  const QStringList shared =
      scratch.serviceArguments() + QStringList{QStringLiteral("--http-port"), port};
  const ServiceInstance one(false, nullptr, QString(),
                            shared + QStringList{QStringLiteral("--reuse-port")});
  const ServiceInstance two(false, nullptr, QString(),
                            shared + QStringList{QStringLiteral("--reuse-port")});
  ASSERT_TRUE(one.failure().isEmpty()) << one.failure().toStdString();
  ASSERT_TRUE(two.failure().isEmpty()) << two.failure().toStdString();
  EXPECT_EQ(one.http(), two.http());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(perform({one.http() + "/saude", {}, {}, {}, {}, {}}).body, "ok");
  const ServiceInstance third(false, nullptr, QString(), shared);
  EXPECT_FALSE(third.failure().isEmpty()) << "the port is taken";
}

// One process killed in the middle of a burst of posts: the other answers every later post, and
// the stored document is one that was posted, whole.
TEST_F(SharedStore, AProcessKilledMidBurstLeavesTheOtherServingAndNoHalfDocument) {
  ASSERT_EQ(registerCompany(first(), kEmail, "Padaria", kInitialPassword).body, "1");
  // Real-sized: a few hundred products.
  QJsonArray products;
  for (int i = 0; i < 400; ++i)
    products.append(
        QJsonObject{{"produto", QStringLiteral("Produto %1").arg(i)}, {"quantidade", i}});
  const auto body = [&](int post) {
    QJsonArray named = products;
    named.prepend(QJsonObject{{"produto", QStringLiteral("Post-%1").arg(post)}, {"quantidade", 1}});
    return sampleDocumentWith({{"topProdutos", named}});
  };
  QSet<QByteArray> posted;
  for (int post = 0; post < 80; ++post)
    posted.insert(body(post));
  std::atomic<int> accepted = 0;
  std::thread burst([&] {
    for (int post = 0; post < 60; ++post)
      if (postDocument(first(), kEmail, body(post)).body == "1")
        ++accepted;
  });
  for (int waited = 0; accepted < 5 && waited < 6000; ++waited)
    QThread::msleep(5);
  const bool killed = ::kill(pid_t(first().pid()), SIGKILL) == 0;
  burst.join();
  ASSERT_TRUE(killed);
  ASSERT_GE(accepted, 5) << "the first process took no posts";
  for (int post = 60; post < 80; ++post)
    EXPECT_EQ(postDocument(second(), kEmail, body(post)).body, "1") << post;
  const Stored stored = storedIn(scratch.location());
  EXPECT_TRUE(posted.contains(stored.newest)) << "a document posted, whole";
  EXPECT_EQ(stored.newest, body(79));
  EXPECT_GE(stored.arrivals, accepted + 20);
}

// The company's row held by another client: a post waits for it past its answer's deadline and is
// told "0", and the till sends it again while the first is still in the store. The second waits
// in the process for the first (on a cluster, a commit held up by a node's loss may let go of the
// row before its changes are in, and a second attempt beside it kept the post twice), so the
// server sees one post of the company at a time, and the post is kept once.
TEST_F(SharedStore, APostSentAgainWhileTheFirstIsHeldWaitsForIt) {
  ASSERT_EQ(registerCompany(first(), kEmail, "Padaria", kInitialPassword).body, "1");
  ASSERT_EQ(postDocument(first(), kEmail, documentNamed("Broa")).body, "1");
  const StoreLocation &location = scratch.location();
  const QString name = QStringLiteral("segurando");
  {
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    holder.setHostName(location.servers.front().host);
    holder.setPort(location.servers.front().port);
    holder.setDatabaseName(location.database);
    holder.setUserName(location.user);
    holder.setPassword(location.password);
    ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
    QSqlQuery hold(holder);
    ASSERT_TRUE(hold.exec(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(hold.exec(QStringLiteral("SELECT 1 FROM empresas WHERE email = '%1' FOR UPDATE")
                              .arg(QString::fromUtf8(kEmail))));
    const QByteArray again = documentNamed("Sonho");
    EXPECT_EQ(postDocument(first(), kEmail, again).body, "0");
    EXPECT_EQ(postDocument(first(), kEmail, again).body, "0");
    QSqlQuery calls(holder);
    // The service's posts run as prepared statements; this client's own statement does not.
    ASSERT_TRUE(calls.exec(QStringLiteral("SELECT count(*) FROM information_schema.processlist"
                                          " WHERE command = 'Execute'")));
    ASSERT_TRUE(calls.next());
    EXPECT_EQ(calls.value(0).toInt(), 1) << "the company's posts reach the server one at a time";
    ASSERT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(postDocument(first(), kEmail, again).body, "1");
  }
  QSqlDatabase::removeDatabase(name);
  const Stored stored = storedIn(location);
  EXPECT_EQ(stored.newest, documentNamed("Sonho"));
  EXPECT_EQ(stored.arrivals, 2) << "the post sent three times is kept once";
}

// A thread's connection kept from before the server restarted fails its first statement: a read
// on it runs again on a new connection instead of failing a page or a health check.
TEST(SharedStoreOutage, AReadOnAConnectionFromBeforeARestartSucceeds) {
  PrivateServer server;
  ASSERT_TRUE(server.started());
  const ScratchStore scratch{StoreLocation::Kind::MariaDB, server.server()};
  ASSERT_TRUE(scratch.missing().isEmpty()) << scratch.missing().toStdString();
  const service::StoreDatabase database(scratch.location());
  const auto selectOne = [&] {
    database.read([](service::StoreConnection &db) { db.execute(QStringLiteral("SELECT 1")); });
  };
  selectOne();

  server.kill();
  ASSERT_TRUE(server.start());
  EXPECT_NO_THROW(selectOne());
  server.kill();
  EXPECT_THROW(selectOne(), service::StoreError) << "a server that is down still fails the read";
}

// The database server stopped and started again under a running service: meanwhile posts are
// answered "0" (or 503), never "1" for a document not stored; afterwards the service serves again
// by itself.
TEST(SharedStoreOutage, TheServiceRidesOutADatabaseRestart) {
  PrivateServer server;
  ASSERT_TRUE(server.started());
  const ScratchStore scratch{StoreLocation::Kind::MariaDB, server.server()};
  ASSERT_TRUE(scratch.missing().isEmpty()) << scratch.missing().toStdString();
  const ServiceInstance service(false, nullptr, QString(), scratch.serviceArguments());
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kEmail);
  int accepted = 0;
  const auto post = [&](const QByteArray &product) {
    const HttpResult answer = postDocument(service, kEmail, documentNamed(product));
    accepted += answer.body == "1";
    return answer;
  };
  ASSERT_EQ(post("Antes").body, "1");

  server.kill();
  for (int i = 0; i < 3; ++i) {
    const HttpResult answer = post("Durante-" + QByteArray::number(i));
    EXPECT_TRUE(answer.body == "0" || answer.status == 503) << answer.body.toStdString();
    if (answer.body == "0") { // and the till is told why
      EXPECT_EQ(answer.header("X-Pontelo-Motivo"), "banco-indisponivel");
    }
  }
  EXPECT_EQ(openPanel(service.http(), session).status, 503);
  EXPECT_EQ(perform({service.http() + "/saude", {}, {}, {}, {}, {}}).status, 503);

  ASSERT_TRUE(server.start());
  bool recovered = false;
  for (int i = 0; i < 100 && !recovered; ++i) {
    recovered = post("Depois").body == "1";
    if (!recovered)
      QThread::msleep(200);
  }
  EXPECT_TRUE(recovered);
  EXPECT_EQ(perform({service.http() + "/saude", {}, {}, {}, {}, {}}).status, 200);
  EXPECT_TRUE(openPanel(service.http(), session).body.contains("Depois"));
  const Stored stored = storedIn(scratch.location());
  EXPECT_EQ(stored.arrivals, accepted) << "every \"1\" stored, nothing else";
}

} // namespace
} // namespace pontelo::test

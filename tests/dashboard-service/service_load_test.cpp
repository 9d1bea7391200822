#include "file_faults.h"
#include "panel_owner.h"
#include "raw_client.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace pontelo::test {
namespace {

// Bounded loads and faults on loopback, each against a service of its own with the test paths
// on, so that the unguarded listing tells what was stored.
class ServiceLoad : public testing::Test {
protected:
  void SetUp() override {
    if (!service.failure().isEmpty())
      FAIL() << service.failure().toStdString();
  }

  bool documentStored(const QByteArray &email) const {
    return pontelo::test::documentStored(service, email);
  }

  void registered(const QByteArray &email) {
    ASSERT_EQ(registerCompany(service, email, "Loja", kInitialPassword).body, "1");
  }

  ServiceInstance service{true};
};

QByteArray postHeaders(qint64 length) {
  return "POST /app.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         QByteArray::number(length) + "\r\n\r\n";
}

TEST_F(ServiceLoad, SlowClientsDoNotDelayARealPost) {
  registered("loja@teste.example");
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawClient>(service.http()));
    ASSERT_TRUE(slow.back()->send(postHeaders(1000) + "email=lento"));
  }
  for (int round = 0; round < 2; ++round) {
    QThread::msleep(500);
    for (const auto &client : slow)
      client->send("x");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(postDocument(service, "loja@teste.example", sampleDocument()).body, "1");
    EXPECT_LT(timer.elapsed(), 2000);
  }
}

// Far more than the hashing queue holds, at once: each is answered, none reset.
TEST_F(ServiceLoad, TwoHundredRegistrationsAtOnceAreAllAnswered) {
  QList<HttpCall> calls;
  for (int i = 0; i < 200; ++i)
    calls.append({service.http() + "/app2.php",
                  formBody({{"email", "loja" + QByteArray::number(i) + "@teste.example"},
                            {"pass", kInitialPassword}}),
                  {},
                  {}});
  const QList<HttpResult> results = performTogether(calls);
  int accepted = 0;
  for (const HttpResult &r : results) {
    EXPECT_EQ(r.curlCode, 0);
    EXPECT_TRUE(r.status == 200 || r.status == 503) << r.status;
    // The hashing queue's refusal tells the till to come back later.
    if (r.status == 503 && r.body == "0") {
      EXPECT_EQ(r.header("X-Pontelo-Motivo"), "limite");
    }
    accepted += r.status == 200 && r.body == "1";
  }
  EXPECT_GT(accepted, 0);
  RecordProperty("accepted", accepted);
}

TEST_F(ServiceLoad, ABodyThatIsNotWholeStoresNothing) {
  registered("cortado@teste.example");
  const QByteArray whole =
      formBody({{"email", "cortado@teste.example"}, {"json", sampleDocument()}});
  struct Case {
    const char *what;
    QByteArray bytes;
    QByteArray answerStart; // empty: the connection is closed without an answer
  };
  const std::vector<Case> cases{
      {"shorter than its length", postHeaders(whole.size() + 10) + whole, ""},
      {"longer than the cap", postHeaders(9 * 1024 * 1024) + whole, "HTTP/1.1 413"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client(service.http());
    ASSERT_TRUE(client.send(c.bytes));
    if (c.answerStart.isEmpty()) {
      client.close();
    } else {
      EXPECT_TRUE(client.receive(3000).startsWith(c.answerStart));
    }
  }
  QThread::msleep(200);
  EXPECT_FALSE(documentStored("cortado@teste.example"));
  EXPECT_EQ(postDocument(service, "cortado@teste.example", sampleDocument()).body, "1");
  EXPECT_TRUE(documentStored("cortado@teste.example"));
}

// A connection that sends nothing is dropped once idle too long; a request that trickles in, a
// byte at a time well within the idle limit, is dropped at its deadline. Neither is stored.
TEST_F(ServiceLoad, SilentAndTricklingRequestsAreDropped) {
  registered("gotejando@teste.example");
  RawClient silent(service.http());
  RawClient trickling(service.http());
  ASSERT_TRUE(silent.connected() && trickling.connected());
  ASSERT_TRUE(trickling.send(postHeaders(1000) + "email=gotejando%40teste.example&json="));
  QElapsedTimer timer;
  timer.start();
  qint64 silentGone = -1;
  qint64 tricklingGone = -1;
  while (tricklingGone < 0 && timer.elapsed() < 45000) {
    if (silentGone < 0 && silent.closedWithin(0))
      silentGone = timer.elapsed();
    if (!trickling.send("x") || trickling.closedWithin(2000))
      tricklingGone = timer.elapsed();
  }
  if (silentGone < 0 && silent.closedWithin(0))
    silentGone = timer.elapsed();
  EXPECT_FALSE(documentStored("gotejando@teste.example"));
  ASSERT_GE(silentGone, 0) << "a silent connection stays open";
  EXPECT_LT(silentGone, 20000);
  ASSERT_GE(tricklingGone, 0) << "a request that never ends stays open";
  EXPECT_GT(tricklingGone, 15000) << "a request still arriving was dropped as idle";
}

// A document six times the size of a real one, its page loaded four times at once.
TEST_F(ServiceLoad, ParallelPageLoadsStayWithinASmallMultipleOfTheBody) {
  const QByteArray session = ownerSession(service, "grande@teste.example");
  const QByteArray document =
      sampleDocumentWith({{"texto", QString(6 * 1024 * 1024, u'x')},
                          {"vendas", QJsonObject{{"concluidas", QJsonObject{{"janeiro", 1}}}}}});
  const qint64 before = service.peakMemory();
  ASSERT_EQ(postDocument(service, "grande@teste.example", document).body, "1");
  QList<HttpCall> loads;
  for (int i = 0; i < 4; ++i)
    loads.append({service.http() + "/", {}, {"Cookie: sessao=" + session}, {}});
  for (const HttpResult &r : performTogether(loads)) {
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("R$ 1,00"));
  }
  const qint64 grown = service.peakMemory() - before;
  RecordProperty("peak_growth_bytes", std::to_string(grown));
  RecordProperty("document_bytes", std::to_string(document.size()));
  EXPECT_LT(grown, 12 * document.size()) << grown / 1024 / 1024 << " MiB";
}

// The hostile client of the floods below connects from a second loopback address; the owner's
// program and browser from the first.
constexpr const char *kFlooder = "127.0.0.2";
constexpr qint64 kMiB = 1024 * 1024;

// A real post's time.
std::chrono::microseconds timedPost(const ServiceInstance &service, const QByteArray &email) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(postDocument(service, email, sampleDocument()).body, "1");
  return std::chrono::microseconds(timer.nsecsElapsed() / 1000);
}

// Connections that send a header line every 4 s, never finishing their headers: the idle
// time-out never fires. Beyond the connections one client may hold, they are closed at once; the
// others at the request deadline. Meanwhile the real posts answer within 2 s and memory stays
// within a few mebibytes.
TEST_F(ServiceLoad, ASlowHeaderFloodFromOneClientHoldsNeitherPostsNorMemory) {
  constexpr int kFlood = 300;
  registered("real@teste.example");
  const qint64 before = service.peakMemory();
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int i = 0; i < kFlood; ++i) {
    flood.push_back(std::make_unique<RawClient>(service.http(), kFlooder));
    flood.back()->send("POST /app.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  QThread::msleep(1000);
  const auto open = [&flood] {
    return std::count_if(flood.begin(), flood.end(),
                         [](const auto &c) { return c->connected() && !c->closedWithin(0); });
  };
  const long admitted = open();
  EXPECT_LE(admitted, 256) << "one client holds more connections than its share";
  EXPECT_GT(admitted, 0);

  QElapsedTimer timer;
  timer.start();
  qint64 firstCut = -1;
  long left = admitted;
  while (left > 0 && timer.elapsed() < 45000) {
    for (const auto &client : flood)
      client->send("X-Lento: 1\r\n");
    for (int second = 0; second < 4; ++second) {
      EXPECT_LT(timedPost(service, "real@teste.example"), std::chrono::seconds(2));
      QThread::msleep(1000);
    }
    left = open();
    if (firstCut < 0 && left < admitted)
      firstCut = timer.elapsed();
  }
  const qint64 grown = service.peakMemory() - before;
  RecordProperty("admitted", int(admitted));
  RecordProperty("peak_growth_bytes", std::to_string(grown));
  EXPECT_EQ(left, 0) << "headers that never end keep their connections";
  EXPECT_GT(firstCut, 15000) << "connections still sending were dropped as idle";
  EXPECT_LT(grown, 32 * kMiB) << grown / kMiB << " MiB";
}

// Connections that each declare almost the largest body and send all but its end. Only the
// client's share of the body budget is taken in (the rest is told 503 at once), a real post from
// another client still answers within 2 s, and memory grows by less than the whole budget.
TEST_F(ServiceLoad, ALargeBodyFloodFromOneClientStaysWithinTheBodyBudget) {
  constexpr int kFlood = 60;
  const qint64 length = 8 * kMiB - 1024;
  const QByteArray start = "email=inundacao%40teste.example&json=";
  const QByteArray almostAll = start + QByteArray(length - start.size() - 16, 'x');
  registered("real@teste.example");
  registered("inundacao@teste.example");
  const qint64 before = service.peakMemory();
  std::vector<std::unique_ptr<RawClient>> flood;
  int refused = 0;
  for (int i = 0; i < kFlood; ++i) {
    flood.push_back(std::make_unique<RawClient>(service.http(), kFlooder));
    RawClient &client = *flood.back();
    if (!client.send(postHeaders(length)) || !client.send(almostAll) ||
        client.receive(50).startsWith("HTTP/1.1 503"))
      ++refused;
  }
  EXPECT_GE(refused, kFlood - 4) << "one client took in more bodies than its share";
  for (int round = 0; round < 3; ++round)
    EXPECT_LT(timedPost(service, "real@teste.example"), std::chrono::seconds(2));
  const qint64 grown = service.peakMemory() - before;
  RecordProperty("refused", refused);
  RecordProperty("peak_growth_bytes", std::to_string(grown));
  EXPECT_LT(grown, 64 * kMiB) << grown / kMiB << " MiB";
  flood.clear();
  EXPECT_FALSE(documentStored("inundacao@teste.example"));
}

// Registrations from one client fill their own queue; the owner's logins wait in another.
TEST_F(ServiceLoad, ARegistrationFloodLeavesTheOwnersLoginItsShare) {
  ownerSession(service, "dono@teste.example");
  std::atomic<bool> done{false};
  std::thread flood([&] {
    for (int round = 0; round < 10 && !done; ++round) {
      QList<HttpCall> calls;
      for (int i = 0; i < 100; ++i) {
        calls.append({service.http() + "/app2.php",
                      formBody({{"email", "intruso" + QByteArray::number(round * 100 + i) +
                                              "@teste.example"},
                                {"pass", kInitialPassword}}),
                      {},
                      {}});
        calls.back().sourceAddress = kFlooder;
      }
      performTogether(calls);
    }
  });
  QThread::msleep(500);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(logIn(service.http(), "dono@teste.example", kOwnerPassword).status, 303);
  done = true;
  flood.join();
}

// A shop's small post while browsers load a page of a large document: pages are drawn on threads
// of their own, so the post's time stays a small multiple of its time when idle.
TEST_F(ServiceLoad, PageLoadsKeepAPostWithinASmallMultipleOfItsIdleTime) {
  const QByteArray session = ownerSession(service, "grande@teste.example");
  const QByteArray document =
      sampleDocumentWith({{"texto", QString(6 * kMiB, u'x')},
                          {"vendas", QJsonObject{{"concluidas", QJsonObject{{"janeiro", 1}}}}}});
  ASSERT_EQ(postDocument(service, "grande@teste.example", document).body, "1");
  registered("pequena@teste.example");
  const auto median = [this] {
    std::vector<std::chrono::microseconds> times;
    for (int i = 0; i < 9; ++i)
      times.push_back(timedPost(service, "pequena@teste.example"));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  // A post of a millisecond or two meets the scheduler's noise on a shared machine; below 2 ms
  // the ratio would measure that noise.
  const std::chrono::microseconds idle = std::max(median(), std::chrono::microseconds(2000));
  std::atomic<bool> loading{true};
  std::atomic<int> drawn{0};
  std::thread pages([&] {
    QList<HttpCall> loads;
    for (int i = 0; i < 8; ++i)
      loads.append({service.http() + "/", {}, {"Cookie: sessao=" + session}, {}});
    for (int round = 0; round < 50 && loading; ++round)
      for (const HttpResult &r : performTogether(loads))
        drawn += r.status == 200 && r.body.contains("R$ 1,00");
  });
  // Timed once a first round of pages came back, while the next rounds are being drawn.
  QElapsedTimer waited;
  waited.start();
  while (drawn == 0 && waited.elapsed() < 60000)
    QThread::msleep(20);
  const bool drawing = drawn > 0;
  const std::chrono::microseconds loaded = drawing ? median() : std::chrono::microseconds(0);
  loading = false;
  pages.join();
  ASSERT_TRUE(drawing) << "no page was drawn";
  RecordProperty("idle_us", int(idle.count()));
  RecordProperty("loaded_us", int(loaded.count()));
  EXPECT_LT(loaded, 25 * idle) << idle.count() << " µs idle, " << loaded.count()
                               << " µs during page loads";
}

// The data folder on a file system of a few hundred kibibytes, filled while the service runs.
TEST(ServiceDisk, AFullDiskAnswersZeroAndKeepsThePreviousDocument) {
  std::optional<SmallFilesystem> disk;
  const ServiceInstance service(true,
                                [&disk](const QString &folder) { disk.emplace(folder, 1024); });
  if (!disk->failure().isEmpty())
    GTEST_SKIP() << disk->failure().toStdString();
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  ASSERT_EQ(registerCompany(service, "cheio@teste.example", "Loja", kInitialPassword).body, "1");
  const QByteArray previous = sampleDocumentWith({{"marca", "anterior"}});
  ASSERT_EQ(postDocument(service, "cheio@teste.example", previous).body, "1");

  disk->fillLeaving(4096);
  EXPECT_EQ(postDocument(service, "cheio@teste.example",
                         sampleDocumentWith({{"marca", QString(256 * 1024, u'n')}}))
                .body,
            "0");
  const QByteArray page = perform({service.http() + "/teste-empresas", {}, {}, {}}).body;
  EXPECT_TRUE(page.contains("&quot;marca&quot;:&quot;anterior&quot;")) << page.left(2000).data();
}

} // namespace
} // namespace pontelo::test

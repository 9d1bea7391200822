// The dashboard service under the load of many shops: each simulated shop posts its document from
// a loopback address of its own (so the per-address limits see shops, not one client), back to
// back, while a few owners load their pages; against one and two service processes sharing one
// SQLite file, one and two sharing one MariaDB database, and one and three (one a node) sharing a
// database on a three-node Galera cluster. Beside each, the floor: the same bodies inserted by
// this program straight into the same database, one transaction each, from as many threads (on a
// cluster, spread over the nodes as the processes are).
// Prints posts per second and the 50th and 99th percentile latency of both; below each, the time a
// post spent in the store and, on one MariaDB server, the round trips of a post and of an insert
// of the floor.
//   shops_bench [shops] [seconds] [sqlite|mariadb|galera] [--day YYYY-MM-DD]
//   (64, 10 and every store unless given)
// Everything runs on one day (18 December of the year before unless given): the services' clocks
// start there through libfaketime, and the floor's store takes its clock.
// The MariaDB runs need PONTELO_TEST_MARIADB, PONTELO_TEST_MARIADB_USER and
// PONTELO_TEST_MARIADB_PASSWORD, as scripts/mariadb-server.sh prints them, and the cluster's
// PONTELO_TEST_GALERA, PONTELO_TEST_GALERA_USER and PONTELO_TEST_GALERA_PASSWORD, as
// scripts/galera-cluster.sh prints them; the runs of a store not set up are left out.
#include "bench_day.h"
#include "bench_service.h"
#include "common/clock.h"
#include "company_store.h"
#include "http_load.h"
#include "kept_connection.h"
#include "password_hash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pontelo::bench {
namespace {

using service::StoreLocation;

const QByteArray kPassword = "bench-senha-2025";
constexpr int kOwners = 8;
constexpr std::chrono::milliseconds kPageInterval{500};

// Documents the program wrote from generated databases of a few shapes (the test fixtures).
QList<QByteArray> realDocuments() {
  QList<QByteArray> documents;
  for (const char *name : {"small_both", "small_sales", "awkward_texts", "empty_both"}) {
    QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/%1.txt")
                   .arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error("fixture missing");
    documents.append(file.readAll());
  }
  return documents;
}

QByteArray shopEmail(int shop) {
  return "loja" + QByteArray::number(shop) + "@bench.example";
}

// Shop n connects from 127.0.1.n+1, 127.0.2.x past 254 shops.
QByteArray shopAddress(int shop) {
  return "127.0." + QByteArray::number(1 + shop / 254) + '.' + QByteArray::number(1 + shop % 254);
}

// The servers a store runs on: none (SQLite), one MariaDB server or the cluster's nodes.
enum class Servers { None, MariaDB, Galera };

// The variable that names them; with _USER and _PASSWORD, their account.
const char *variablesOf(Servers servers) {
  return servers == Servers::Galera ? "PONTELO_TEST_GALERA" : "PONTELO_TEST_MARIADB";
}

// A fresh store: SQLite in a folder, or a database of the bench's own on the MariaDB server or
// the cluster, dropped when this goes.
class BenchStore final {
public:
  explicit BenchStore(Servers servers) {
    // SQLite lives in the data folder, which its processes share.
    if (servers == Servers::None) {
      location_ = StoreLocation::sqlite(folder(0));
      return;
    }
    const QByteArray prefix = variablesOf(servers);
    location_ = StoreLocation::mariadb(
        QStringLiteral("mariadb://%1@%2/pontelo_app_bench_%3")
            .arg(qEnvironmentVariable(prefix + "_USER"), qEnvironmentVariable(prefix),
                 QUuid::createUuid().toString(QUuid::Id128).left(12)),
        qEnvironmentVariable(prefix + "_PASSWORD"));
    administer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(location_.database));
    passwordFile_ = folder_.filePath(QStringLiteral("senha"));
    QFile file(passwordFile_);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(location_.password.toUtf8()) < 0)
      throw std::runtime_error("password file");
  }
  ~BenchStore() {
    if (location_.kind == StoreLocation::Kind::MariaDB)
      administer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(location_.database));
  }

  const StoreLocation &location() const { return location_; }
  // On a cluster, process `process` starts on a node of its own.
  StoreLocation location(int process) const {
    StoreLocation rotated = location_;
    for (int i = 0; i < process % std::max<int>(int(location_.servers.size()), 1); ++i)
      rotated.servers.append(rotated.servers.takeFirst());
    return rotated;
  }
  QStringList serviceArguments(int process) const {
    if (location_.kind == StoreLocation::Kind::SQLite)
      return {};
    return {QStringLiteral("--store"), location(process).describe(),
            QStringLiteral("--store-password-file"), passwordFile_};
  }
  // The requests the MariaDB server answered so far (its statements, and the resets of prepared
  // ones, which it counts apart), for a run's round trips; 0 on SQLite.
  double requestsAnswered() const {
    if (location_.kind == StoreLocation::Kind::SQLite)
      return 0;
    double answered = 0;
    administer(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('Questions',"
                              " 'Com_stmt_reset')"),
               [&](QSqlQuery &row) { answered += row.value(1).toDouble(); });
    return answered;
  }
  // Process `process`'s data folder: one for all on SQLite, whose file is the store.
  QString folder(int process) const {
    return folder_.filePath(QStringLiteral("processo-%1")
                                .arg(location_.kind == StoreLocation::Kind::SQLite ? 0 : process));
  }

private:
  void administer(const QString &statement,
                  const std::function<void(QSqlQuery &)> &eachRow = {}) const {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
      db.setHostName(location_.servers.front().host);
      db.setPort(location_.servers.front().port);
      db.setUserName(location_.user);
      db.setPassword(location_.password);
      QSqlQuery query(db);
      if (!db.open() || !query.exec(statement))
        throw std::runtime_error(db.lastError().text().toStdString());
      while (eachRow && query.next())
        eachRow(query);
    }
    QSqlDatabase::removeDatabase(name);
  }

  QTemporaryDir folder_;
  StoreLocation location_;
  QString passwordFile_;
};

// Process `index` of the bench's service on `store`, registering shops as they come.
std::unique_ptr<BenchService> startService(const BenchStore &store, int index,
                                           const QStringList &clock) {
  const QString folder = store.folder(index);
  QDir().mkpath(folder);
  return std::make_unique<BenchService>(
      folder,
      QStringList{QStringLiteral("--registro"), QStringLiteral("aberto")} +
          store.serviceArguments(index),
      clock);
}

// Latencies of one kind of request, from many threads.
class Latencies final {
public:
  void add(qint64 nanoseconds) {
    const std::lock_guard lock(mutex_);
    all_.push_back(nanoseconds);
  }
  std::size_t count() const { return all_.size(); }
  double percentileMs(double p) {
    if (all_.empty())
      return 0;
    std::sort(all_.begin(), all_.end());
    return double(all_[std::min(all_.size() - 1, std::size_t(p * double(all_.size())))]) / 1e6;
  }

private:
  std::mutex mutex_;
  std::vector<qint64> all_;
};

struct Figures {
  double count = 0;
  double perSecond = 0;
  double p50 = 0;
  double p99 = 0;
  double pageP99 = 0;
  qint64 failed = 0;
};

// The companies, registered straight in the store with a password their owners already chose.
void registerShops(const StoreLocation &location, int shops, const Clock &clock) {
  const service::StoreDatabase database(location);
  const std::unique_ptr<service::CompanyStore> store = service::openCompanyStore(database, clock);
  const QString hash = service::passwordHash(QString::fromUtf8(kPassword));
  for (int shop = 0; shop < shops; ++shop) {
    const QString email = QString::fromUtf8(shopEmail(shop));
    store->saveRegistration({"12.345.678/0001-90", "Loja Ltda", "Loja", "Ana", email, {}, {}},
                            {std::nullopt, hash, {}});
    store->changePassword(email, hash, hash);
  }
}

// Lets the threads run for `span`, then stops them; the seconds they ran.
double letRun(std::chrono::milliseconds span, std::atomic<bool> &stop,
              std::vector<std::thread> &threads) {
  QElapsedTimer elapsed;
  elapsed.start();
  std::this_thread::sleep_for(span);
  stop = true;
  for (std::thread &thread : threads)
    thread.join();
  return double(elapsed.elapsed()) / 1000.0;
}

// Every shop posting back to back to its process, the first kOwners owners loading their page
// every kPageInterval, for `span`.
Figures loadTheService(const std::vector<std::unique_ptr<BenchService>> &processes, int shops,
                       std::chrono::milliseconds span) {
  const QList<QByteArray> documents = realDocuments();
  Latencies posts;
  Latencies pages;
  std::atomic<qint64> failed = 0;
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int shop = 0; shop < shops; ++shop)
    threads.emplace_back([&, shop] {
      const int port = processes[std::size_t(shop) % processes.size()]->port();
      KeptConnection connection(port, shopAddress(shop));
      QList<QByteArray> requests;
      for (const QByteArray &document : documents)
        requests.append(formRequest("/app.php", port,
                                    encodedForm({{"email", shopEmail(shop)}, {"json", document}})));
      for (int post = 0; !stop; ++post) {
        QElapsedTimer timer;
        timer.start();
        const HttpAnswer answer = connection.exchange(requests[(shop + post) % requests.size()]);
        if (answer.body == "1")
          posts.add(timer.nsecsElapsed());
        else if (++failed <= 3)
          std::fprintf(stderr, "post answered %ld %s\n", answer.status,
                       answer.body.left(80).constData());
      }
    });
  for (int owner = 0; owner < std::min(kOwners, shops); ++owner)
    threads.emplace_back([&, owner] {
      HttpClient client(processes[std::size_t(owner + 1) % processes.size()]->base(),
                        "127.0.9." + QByteArray::number(owner + 1));
      const QByteArray cookie =
          client.post("/entrar", {{"email", shopEmail(owner)}, {"senha", kPassword}}).cookie;
      while (!stop) {
        QElapsedTimer timer;
        timer.start();
        const HttpAnswer page = client.get("/", cookie);
        if (page.status == 200)
          pages.add(timer.nsecsElapsed());
        else if (++failed <= 3)
          std::fprintf(stderr, "page answered %ld %s\n", page.status,
                       page.body.left(80).constData());
        std::this_thread::sleep_for(kPageInterval);
      }
    });
  const double seconds = letRun(span, stop, threads);
  return {double(posts.count()),    double(posts.count()) / seconds, posts.percentileMs(0.5),
          posts.percentileMs(0.99), pages.percentileMs(0.99),        failed};
}

// The same bodies posted straight to the store, without HTTP, from as many threads.
// The floor: the same bodies inserted straight into the same database, one transaction each, from
// as many threads, into a table of the benchmark's own beside the store's (with the index a
// company's documents have), so that the store's own rows come only through its interface. Shop n
// inserts through the location its process has.
Figures loadTheStore(const std::vector<StoreLocation> &locations, int shops,
                     std::chrono::milliseconds span, const Clock &clock) {
  const QList<QByteArray> documents = realDocuments();
  std::vector<std::unique_ptr<service::StoreDatabase>> databases;
  for (const StoreLocation &location : locations)
    databases.push_back(std::make_unique<service::StoreDatabase>(location));
  const service::StoreDatabase &database = *databases.front();
  const bool sqlite = locations.front().kind == StoreLocation::Kind::SQLite;
  database.write([&](service::StoreConnection &db) {
    db.execute(QStringLiteral("DROP TABLE IF EXISTS piso_bench"));
    db.execute(sqlite
                   ? QStringLiteral("CREATE TABLE piso_bench (id INTEGER PRIMARY KEY, email TEXT,"
                                    " recebido TEXT, dia TEXT, vendas_dia REAL, corpo BLOB)")
                   : QStringLiteral("CREATE TABLE piso_bench (id BIGINT AUTO_INCREMENT PRIMARY"
                                    " KEY, email VARCHAR(254), recebido VARCHAR(32), dia"
                                    " CHAR(10), vendas_dia DOUBLE, corpo LONGBLOB,"
                                    " INDEX piso_email (email, id)) ENGINE=InnoDB"));
    if (sqlite)
      db.execute(QStringLiteral("CREATE INDEX piso_email ON piso_bench (email, id)"));
  });
  Latencies inserts;
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int shop = 0; shop < shops; ++shop)
    threads.emplace_back([&, shop] {
      for (int post = 0; !stop; ++post) {
        QElapsedTimer timer;
        timer.start();
        databases[std::size_t(shop) % databases.size()]->write([&](service::StoreConnection &db) {
          const QDateTime now = clock.now().toUTC();
          db.run("INSERT INTO piso_bench (email, recebido, dia, vendas_dia, corpo)"
                 " VALUES (?, ?, ?, 1, ?)",
                 {QString::fromUtf8(shopEmail(shop)), now.toString(Qt::ISODateWithMs),
                  now.date().toString(Qt::ISODate), documents[(shop + post) % documents.size()]});
        });
        inserts.add(timer.nsecsElapsed());
      }
    });
  const double seconds = letRun(span, stop, threads);
  database.write(
      [](service::StoreConnection &db) { db.execute(QStringLiteral("DROP TABLE piso_bench")); });
  return {double(inserts.count()),
          double(inserts.count()) / seconds,
          inserts.percentileMs(0.5),
          inserts.percentileMs(0.99),
          0,
          0};
}

// The mean time a post spent in the store, from each process's metrics.
double storeMillisecondsPerPost(const std::vector<std::unique_ptr<BenchService>> &processes) {
  double seconds = 0;
  double posts = 0;
  for (const auto &process : processes) {
    HttpClient client(process->base());
    for (const QByteArray &line : client.get("/metrics").body.split('\n')) {
      if (line.startsWith("painel_banco_segundos_sum "))
        seconds += line.mid(line.indexOf(' ') + 1).toDouble();
      else if (line.startsWith("painel_banco_segundos_count "))
        posts += line.mid(line.indexOf(' ') + 1).toDouble();
    }
  }
  return 1000 * seconds / std::max(posts, 1.0);
}

struct Run {
  const char *store;
  Servers servers;
  int processes;
};

} // namespace
} // namespace pontelo::bench

int main(int argc, char **argv) {
  using namespace pontelo::bench;
  const QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments();
  QDate day;
  QStringList clockEnvironment;
  try {
    day = pontelo::bench::takeBenchDay(args);
    clockEnvironment = pinnedClockEnvironment(benchMoment(day));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "shops_bench: %s\n", e.what());
    return 1;
  }
  const PinnedClock clock(benchMoment(day));
  const int shops = args.size() > 1 ? args[1].toInt() : 64;
  const std::chrono::milliseconds span{1000 * (args.size() > 2 ? args[2].toInt() : 10)};
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Two processes share one SQLite file as they share one MariaDB database: its writers wait for
  // each other (WAL, BEGIN IMMEDIATE and a busy time-out), one at a time across processes.
  const std::string only = args.size() > 3 ? args[3].toStdString() : "";
  std::vector<Run> runs;
  const struct {
    const char *name;
    const char *store;
    Servers servers;
    int more; // the processes of its second run
  } stores[] = {{"sqlite", "SQLite", Servers::None, 2},
                {"mariadb", "MariaDB", Servers::MariaDB, 2},
                {"galera", "Galera", Servers::Galera, 3}};
  for (const auto &store : stores) {
    if (!only.empty() && only != store.name)
      continue;
    if (store.servers != Servers::None &&
        qEnvironmentVariable(variablesOf(store.servers)).isEmpty()) {
      std::printf("%s is not set: the %s runs are left out.\n", variablesOf(store.servers),
                  store.store);
      continue;
    }
    runs.push_back({store.store, store.servers, 1});
    runs.push_back({store.store, store.servers, store.more});
  }
  std::printf("%d shops, %lld s per run, on %s; latencies in ms\n", shops,
              static_cast<long long>(span.count() / 1000), qPrintable(day.toString(Qt::ISODate)));
  std::printf("%-8s %5s | %8s %6s %6s %9s %6s | %8s %6s %6s | %11s %s\n", "store", "procs",
              "posts/s", "p50", "p99", "page p99", "fails", "floor/s", "p50", "p99", "floor/serv",
              "goal");
  std::map<std::string, double> onePerSecond;
  std::map<std::string, bool> moreServeMore;
  try {
    for (const Run &run : runs) {
      const BenchStore store(run.servers);
      registerShops(store.location(), shops, clock);
      Figures service;
      double storeMs = 0;
      const double beforePosts = store.requestsAnswered();
      {
        std::vector<std::unique_ptr<BenchService>> processes;
        for (int index = 0; index < run.processes; ++index)
          processes.push_back(startService(store, index, clockEnvironment));
        service = loadTheService(processes, shops, span);
        storeMs = storeMillisecondsPerPost(processes);
      }
      std::vector<StoreLocation> locations;
      for (int index = 0; index < run.processes; ++index)
        locations.push_back(store.location(index));
      const double beforeFloor = store.requestsAnswered();
      const Figures floor = loadTheStore(locations, shops, span, clock);
      const double afterFloor = store.requestsAnswered();
      const double ratio = floor.perSecond / std::max(service.perSecond, 1e-9);
      const bool goal = ratio <= 2.0 && service.p99 < 100.0;
      if (run.processes == 1)
        onePerSecond[run.store] = service.perSecond;
      else
        moreServeMore[run.store] = service.perSecond > onePerSecond[run.store];
      std::printf("%-8s %5d | %8.1f %6.1f %6.1f %9.1f %6lld | %8.1f %6.1f %6.1f | %11.2f %s\n",
                  run.store, run.processes, service.perSecond, service.p50, service.p99,
                  service.pageP99, static_cast<long long>(service.failed), floor.perSecond,
                  floor.p50, floor.p99, ratio, goal ? "met" : "missed");
      // The pages' reads, the logins and the start count among the posts' requests: a few
      // hundredths a post. A cluster's nodes count their own requests alone.
      if (run.servers == Servers::MariaDB)
        std::printf("%14s round trips to the server: %.2f a post, %.2f an insert of the floor\n",
                    "", (beforeFloor - beforePosts) / std::max(service.count, 1.0),
                    (afterFloor - beforeFloor) / std::max(floor.count, 1.0));
      std::printf("%14s time in the store: %.2f ms a post\n", "", storeMs);
      std::fflush(stdout);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "shops_bench: %s\n", e.what());
    return 1;
  }
  for (const auto &[store, more] : moreServeMore)
    std::printf("%s: more processes serve more than one: %s\n", store.c_str(), more ? "yes" : "no");
  curl_global_cleanup();
  return 0;
}

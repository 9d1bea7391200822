// How the dashboard service's cost follows the store's size: a post and a company page with
// 10,000 companies stored, each at the history cap, against the same with 10; company pages
// per second at 4 clients against the login page, the cheapest page the service draws; and
// company pages, plain and gzipped, beside nginx serving the same bytes with as many workers as
// the service has network threads (skipped, with the reason, without nginx), and at 64
// connections with the 503s counted. Every figure is printed beside its baseline, measured in the
// same run.
//   service_bench [companies] [headlines a day] [--day YYYY-MM-DD]   (10000 and 24 unless given)
// The store is filled up to one day (18 December of the year before unless given) and the service
// runs on it, its clock started there by libfaketime, so the figures do not follow the calendar.
#include "bench_day.h"
#include "bench_service.h"
#include "company_store.h"
#include "http_load.h"
#include "http_server.h"
#include "nginx_beside.h"
#include "password_hash.h"
#include "store_filling.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <stdexcept>

namespace pontelo::bench {
namespace {

const QByteArray kPassword = "bench-senha-2025";
constexpr int kRounds = 5;
constexpr int kPosts = 60;
constexpr int kPages = 300;
constexpr int kClients = 4;
constexpr std::chrono::milliseconds kRateSpan{3000};
// Enough clients to keep every worker of either server busy.
constexpr int kCrowd = 16;
constexpr int kPairs = 3;
constexpr int kConnections = 64;
const QByteArray kGzip = "Accept-Encoding: gzip";

struct Store {
  int companies;
  std::unique_ptr<BenchService> service;
  QList<QByteArray> sessions; // one per client, each of another company
};

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty. An even
// count takes the upper of the two middle values: of 60 calls, the 31st smallest.
double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of `count` calls of `step`, in milliseconds: a neighbour's burst on the machine
// moves a few calls, not the median.
template <typename Step> double costOf(int count, const Step &step) {
  QList<double> calls;
  QElapsedTimer timer;
  for (int index = 0; index < count; ++index) {
    // Restarted for each call, so a figure covers one whole step, including its check of the
    // answer. A single failed step ends the bench, as its time would mean nothing.
    timer.start();
    if (!step(index))
      throw std::runtime_error("a request failed");
    calls.append(double(timer.nsecsElapsed()) / 1e6);
  }
  return median(calls);
}

QByteArray logIn(const QByteArray &base, int company) {
  HttpClient client(base);
  const HttpAnswer answer =
      client.post("/entrar", {{"email", companyEmail(company)}, {"senha", kPassword}});
  // Success is judged by the session cookie alone; the start of the body goes into the error to
  // show what the service answered instead.
  if (answer.cookie.isEmpty())
    throw std::runtime_error("log-in failed: " + answer.body.left(200).toStdString());
  return answer.cookie;
}

Store openStore(const QString &folder, int companies, const StoreShape &shape,
                const QStringList &clock) {
  StoreShape sized = shape;
  sized.companies = companies;
  QDir().mkpath(folder);
  QElapsedTimer timer;
  timer.start();
  fillStore(folder, sized);
  const int days = service::CompanyStore::kHistoryDays + 1;
  std::printf("filled %d companies (%d documents, %d headlines each) in %.1f s\n", companies, days,
              days * shape.headlinesPerDay, double(timer.elapsed()) / 1000);
  std::fflush(stdout);
  Store store{companies, std::make_unique<BenchService>(folder, QStringList(), clock), {}};
  for (int client = 0; client < kClients; ++client)
    store.sessions.append(logIn(store.service->base(), client));
  return store;
}

bool pageShown(HttpClient &client, const QByteArray &session) {
  const HttpAnswer answer = client.get("/", session);
  // The status is not enough: the same path without a session draws the login page, also with 200,
  // so a text of the company page has to be found.
  return answer.status == 200 && answer.body.contains("Vendas hoje");
}

struct Costs {
  QList<double> post;
  QList<double> page;
};

void measureCosts(Store &store, Costs &costs, const QByteArray &document) {
  HttpClient client(store.service->base());
  // Posts go to companies 0 to 9 in both stores, six each for 60 posts, so that only the number of
  // other companies stored differs.
  costs.post.append(costOf(kPosts, [&](int index) {
    return client.post("/app.php", {{"email", companyEmail(index % 10)}, {"json", document}})
               .body == "1";
  }));
  // The pages go round the sessions, 75 each for 300 pages and 4 clients.
  costs.page.append(costOf(
      kPages, [&](int index) { return pageShown(client, store.sessions[index % kClients]); }));
}

void printRatio(const char *what, double large, double small, int companies, const char *goal) {
  // The ratio is large over small: 2.4 ms against 2.0 ms prints 1.20x. The goal is only printed
  // beside it; missing it does not change the exit code.
  std::printf("%-30s %8.3f ms with %d companies, %8.3f ms with 10: %.2fx (goal %s)\n", what, large,
              companies, small, large / small, goal);
}

// The company page, as each session's browser gets it, plain or gzipped.
bool pageAnswered(HttpClient &client, const QByteArray &session, const QList<QByteArray> &headers) {
  const HttpAnswer answer = client.get("/", session, headers);
  return answer.status == 200 && answer.body.size() > 1000;
}

void compareWithNginx(const QByteArray &base, const QList<QByteArray> &sessions) {
  HttpClient client(base);
  const QByteArray plain = client.get("/", sessions.front()).body;
  const QByteArray gzipped = client.get("/", sessions.front(), {kGzip}).body;
  const int workers = int(service::ServerLimits{}.threads);
  const NginxBeside nginx(workers, {{"/pagina", plain, "text/html; charset=utf-8", {}},
                                    {"/pagina-gz", gzipped, "text/html; charset=utf-8", "gzip"}});
  if (!nginx.unavailable().isEmpty()) {
    std::printf("%-30s skipped: %s\n", "company page beside nginx",
                qPrintable(nginx.unavailable()));
    return;
  }
  struct Form {
    const char *name;
    QList<QByteArray> headers;
    QByteArray nginxPath;
    qsizetype bytes;
  };
  for (const Form &form : {Form{"plain", {}, "/pagina", plain.size()},
                           Form{"gzip", {kGzip}, "/pagina-gz", gzipped.size()}}) {
    QList<double> service;
    QList<double> files;
    // Pairs alternate the two servers, so that a busy neighbour on the machine weighs on both.
    for (int pair = 0; pair < kPairs; ++pair) {
      service.append(requestsPerSecond(base, kCrowd, kRateSpan, [&](HttpClient &c, int index) {
        return pageAnswered(c, sessions[index % sessions.size()], form.headers);
      }));
      files.append(requestsPerSecond(nginx.base(), kCrowd, kRateSpan, [&](HttpClient &c, int) {
        const HttpAnswer answer = c.get(form.nginxPath, {}, form.headers);
        return answer.status == 200 && answer.body.size() == form.bytes;
      }));
    }
    std::printf("company page %-17s %8.0f /s, nginx %8.0f /s for the same %lld bytes (%d workers, "
                "%d clients): %.3fx (goal >= 0.25x)\n",
                form.name, median(service), median(files), qlonglong(form.bytes), workers, kCrowd,
                median(service) / median(files));
  }
}

// A crowd of owners at once: every load answered, none told 503.
void crowdOfOwners(const QByteArray &base, const QList<QByteArray> &sessions) {
  std::atomic<int> refused = 0;
  std::atomic<int> asked = 0;
  const double rate =
      requestsPerSecond(base, kConnections, kRateSpan, [&](HttpClient &c, int index) {
        const HttpAnswer answer = c.get("/", sessions[index % sessions.size()], {kGzip});
        ++asked;
        refused += answer.status == 503;
        return answer.status == 200;
      });
  std::printf("%-30s %8.0f /s at %d connections, %d of %d told 503 (goal 0)\n",
              "company pages, gzip", rate, kConnections, int(refused), int(asked));
}

int run(int companies, int headlinesPerDay, const QDate &day) {
  QTemporaryDir root;
  StoreShape shape;
  shape.headlinesPerDay = headlinesPerDay;
  shape.passwordHash = service::passwordHash(QString::fromLatin1(kPassword));
  shape.now = benchMoment(day);
  const QStringList clock = pinnedClockEnvironment(shape.now);
  std::printf("the store filled up to %s, the service's clock started there\n",
              qPrintable(day.toString(Qt::ISODate)));
  QFile fixture(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  if (!fixture.open(QIODevice::ReadOnly))
    throw std::runtime_error("no sample document");
  shape.document = fixture.readAll();

  Store small = openStore(root.filePath(QStringLiteral("pequeno")), 10, shape, clock);
  Store large = openStore(root.filePath(QStringLiteral("grande")), companies, shape, clock);
  Costs smallCosts;
  Costs largeCosts;
  // Rounds alternate the stores, so that a busy neighbour on the machine weighs on both.
  for (int round = 0; round < kRounds; ++round) {
    measureCosts(small, smallCosts, shape.document);
    measureCosts(large, largeCosts, shape.document);
  }
  std::printf("medians of %d rounds, each the median of %d posts and of %d pages:\n", kRounds,
              kPosts, kPages);
  printRatio("post", median(largeCosts.post), median(smallCosts.post), companies, "<= 1.2x");
  printRatio("company page", median(largeCosts.page), median(smallCosts.page), companies,
             "<= 1.2x");

  const QByteArray base = large.service->base();
  QList<double> pages;
  QList<double> logins;
  for (int round = 0; round < kRounds; ++round) {
    pages.append(requestsPerSecond(base, kClients, kRateSpan, [&](HttpClient &client, int index) {
      return pageShown(client, large.sessions[index]);
    }));
    logins.append(requestsPerSecond(base, kClients, kRateSpan, [](HttpClient &client, int) {
      const HttpAnswer answer = client.get("/");
      return answer.status == 200 && answer.body.contains("action=\"/entrar\"");
    }));
  }
  std::printf("%-30s %8.0f /s at %d clients with %d companies; login page %.0f /s: %.2f of it "
              "(goal >= 1000 /s)\n",
              "company pages", median(pages), kClients, companies, median(logins),
              median(pages) / median(logins));
  compareWithNginx(base, large.sessions);
  crowdOfOwners(base, large.sessions);
  return 0;
}

} // namespace
} // namespace pontelo::bench

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  try {
    QStringList args = QCoreApplication::arguments();
    const QDate day = pontelo::bench::takeBenchDay(args);
    const int companies = args.size() > 1 ? args[1].toInt() : 10000;
    const int headlines = args.size() > 2 ? args[2].toInt() : 24;
    return pontelo::bench::run(std::max(companies, 10), std::clamp(headlines, 1, 1440), day);
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "service_bench: %s\n", failure.what());
    return 1;
  }
}

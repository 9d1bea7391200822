#include "panel_owner.h"
#include "support/missing_service.h"
#include "support/preloaded_clock.h"
#include "web_driver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

namespace pontelo::test {
namespace {

const QByteArray kOwner = "dono@padaria.example";
const QByteArray kOther = "dona@mercearia.example";

QByteArray documentNamed(const QString &product) {
  return sampleDocumentWith(
      {{"topProdutos", QJsonArray{QJsonObject{{"produto", product}, {"quantidade", 3}}}}});
}

// The service's clock, ahead of this machine's by what the file says: libfaketime reads the file
// on every call, so the running service's time moves when the test writes it.
class MovedClock final {
public:
  // The service started with its clock `ahead` of this machine's.
  MovedClock(qint64 ahead, const QStringList &arguments = {}) {
    if (!PreloadedClock::installed())
      return;
    move(ahead);
    const PreloadedClock clock(FollowingFile{file_});
    service = std::make_unique<ServiceInstance>(false, nullptr, QString(), arguments);
  }

  void move(qint64 ahead) {
    QFile file(file_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(ahead < 0 ? "" : "+") + QByteArray::number(ahead) + '\n');
  }

  std::unique_ptr<ServiceInstance> service; // none without libfaketime

private:
  QTemporaryDir folder_;
  QString file_ = folder_.filePath(QStringLiteral("hora"));
};

// Seconds from now until the coming 23:50 in the shop's zone (the service's default).
qint64 untilTenToMidnight() {
  const QDateTime now =
      QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("America/Sao_Paulo")));
  QDateTime target(now.date(), QTime(23, 50), now.timeZone());
  if (target < now.addSecs(60))
    target = target.addDays(1);
  return now.secsTo(target);
}

double pagesDrawn(const ServiceInstance &service) {
  const HttpResult metrics = perform({service.http() + "/metrics", {}, {}, {}});
  const QRegularExpressionMatch found =
      QRegularExpression(QStringLiteral("^painel_paginas_desenhadas_total (\\S+)$"),
                         QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(metrics.body));
  return found.hasMatch() ? found.captured(1).toDouble() : -1;
}

HttpResult page(const ServiceInstance &service, const QByteArray &session,
                const QByteArray &ifNoneMatch = {}) {
  QList<QByteArray> headers{"Cookie: sessao=" + session};
  if (!ifNoneMatch.isEmpty())
    headers.append("If-None-Match: " + ifNoneMatch);
  return perform({service.http() + "/", {}, headers, {}});
}

// The page is drawn once and then sent as kept, until a new document arrives or the shop's day
// turns; meanwhile its clock words follow the clock.
TEST(KeptPage, DrawnAgainForANewDocumentOrANewDayWithItsClockWordsRight) {
  const qint64 ahead = untilTenToMidnight();
  MovedClock clock(ahead);
  if (!clock.service)
    PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
  const ServiceInstance &service = *clock.service;
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kOwner);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(postDocument(service, kOwner, documentNamed(QStringLiteral("Broa-primeira"))).body,
            "1");
  const double before = pagesDrawn(service);
  ASSERT_GE(before, 0) << "no page counter in /metrics";

  struct Step {
    const char *what;
    std::function<void()> change;
    double drawn; // pages drawn since the first post
    const char *shows;
    const char *hides;
  };
  const Step steps[] = {
      {"the first page", [] {}, 1, "Broa-primeira", nullptr},
      {"the same page again", [] {}, 1, "Broa-primeira", nullptr},
      {"a new document",
       [&] {
         ASSERT_EQ(
             postDocument(service, kOwner, documentNamed(QStringLiteral("Sonho-segundo"))).body,
             "1");
       },
       2, "Sonho-segundo", "Broa-primeira"},
      {"two minutes later", [&] { clock.move(ahead + 120); }, 2, "há 2 min", "Broa-primeira"},
      {"after midnight", [&] { clock.move(ahead + 15 * 60); }, 3, "há 15 min", nullptr},
      {"the new day's page again", [] {}, 3, "Sonho-segundo", nullptr},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const HttpResult shown = page(service, session);
    ASSERT_EQ(shown.status, 200) << shown.body.toStdString();
    EXPECT_TRUE(shown.body.contains(step.shows)) << shown.body.toStdString();
    if (step.hides) {
      EXPECT_FALSE(shown.body.contains(step.hides));
    }
    EXPECT_EQ(pagesDrawn(service) - before, step.drawn);
  }
}

// Each company's session gets its own company's page, whatever was kept for another and
// whatever tag its browser sends.
TEST(KeptPage, NeverSentToAnotherCompanysSession) {
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray owner = ownerSession(service, kOwner);
  const QByteArray other = ownerSession(service, kOther);
  ASSERT_EQ(postDocument(service, kOwner, documentNamed(QStringLiteral("Broa-da-padaria"))).body,
            "1");
  ASSERT_EQ(
      postDocument(service, kOther, documentNamed(QStringLiteral("Feijao-da-mercearia"))).body,
      "1");
  const HttpResult owners = page(service, owner);
  ASSERT_EQ(owners.status, 200);
  ASSERT_TRUE(owners.body.contains("Broa-da-padaria"));
  const QByteArray ownersTag = owners.header("ETag");
  ASSERT_FALSE(ownersTag.isEmpty());
  for (int round = 0; round < 2; ++round) {
    const HttpResult others = page(service, other, ownersTag);
    ASSERT_EQ(others.status, 200);
    EXPECT_TRUE(others.body.contains("Feijao-da-mercearia"));
    EXPECT_FALSE(others.body.contains("Broa-da-padaria"));
    EXPECT_FALSE(others.body.contains(kOwner));
    EXPECT_NE(others.header("ETag"), ownersTag);
  }
  // A logged-out session gets the login, not the page it was sent before.
  ASSERT_EQ(perform({service.http() + "/sair", "", {"Cookie: sessao=" + owner}, {}}).status, 303);
  const HttpResult afterLogout = page(service, owner, ownersTag);
  EXPECT_EQ(afterLogout.status, 200);
  EXPECT_TRUE(afterLogout.body.contains("action=\"/entrar\""));
  EXPECT_FALSE(afterLogout.body.contains("Broa-da-padaria"));
}

struct CurlAnswer {
  int status = 0;
  QByteArray headers;
  QByteArray body;
  QByteArray header(const QByteArray &name) const {
    for (const QByteArray &line : headers.split('\n'))
      if (line.toLower().startsWith(name.toLower() + ':'))
        return line.mid(name.size() + 1).trimmed();
    return {};
  }
};

// The curl program, as an owner's script or a proxy would fetch.
CurlAnswer curl(const QString &url, const QByteArray &session, const QStringList &more) {
  QTemporaryDir folder;
  const QString headers = folder.filePath(QStringLiteral("cabecalhos"));
  const QString body = folder.filePath(QStringLiteral("corpo"));
  QProcess process;
  process.start(QStringLiteral("curl"),
                QStringList{QStringLiteral("-sS"), QStringLiteral("--noproxy"), QStringLiteral("*"),
                            QStringLiteral("-D"), headers, QStringLiteral("-o"), body,
                            QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                            QStringLiteral("-b"), QStringLiteral("sessao=") + session, url} +
                    more);
  if (!process.waitForFinished(30000))
    return {};
  QFile headerFile(headers);
  QFile bodyFile(body);
  CurlAnswer answer{process.readAllStandardOutput().toInt(), {}, {}};
  if (headerFile.open(QIODevice::ReadOnly))
    answer.headers = headerFile.readAll();
  if (bodyFile.open(QIODevice::ReadOnly))
    answer.body = bodyFile.readAll();
  return answer;
}

// curl takes the page and the CSV gzipped when it asks so and plain when it does not, the same
// bytes either way; with the tag it was given it is told 304 and no bytes, until they change.
TEST(KeptPage, CurlReadsPageAndCsvGzippedAndRevalidatesThem) {
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kOwner);
  ASSERT_EQ(postDocument(service, kOwner, documentNamed(QStringLiteral("Broa-comprimida"))).body,
            "1");
  const std::pair<const char *, const char *> documents[] = {{"/", "Broa-comprimida"},
                                                             {"/dias.csv", "Dia;Vendas"}};
  for (const auto &[path, shows] : documents) {
    SCOPED_TRACE(path);
    const QString url = service.http() + QString::fromLatin1(path);
    const CurlAnswer plain = curl(url, session, {});
    ASSERT_EQ(plain.status, 200) << plain.headers.toStdString();
    EXPECT_TRUE(plain.header("Content-Encoding").isEmpty());
    EXPECT_TRUE(plain.body.contains(shows)) << plain.body.left(300).toStdString();
    const CurlAnswer gzipped = curl(url, session, {QStringLiteral("--compressed")});
    ASSERT_EQ(gzipped.status, 200);
    EXPECT_EQ(gzipped.header("Content-Encoding"), "gzip");
    EXPECT_NE(gzipped.header("Content-Length").toLongLong(), plain.body.size());
    if (std::string_view(path) == "/dias.csv") {
      EXPECT_EQ(gzipped.body, plain.body);
    } else {
      // Seconds may pass between the two: the page around its clock words is the same.
      EXPECT_EQ(gzipped.body.left(gzipped.body.indexOf("Recebido em")),
                plain.body.left(plain.body.indexOf("Recebido em")));
      EXPECT_EQ(gzipped.body.mid(gzipped.body.indexOf("</section>")),
                plain.body.mid(plain.body.indexOf("</section>")));
    }
    EXPECT_EQ(gzipped.header("Cache-Control"), "private, no-cache");
    const QByteArray tag = gzipped.header("ETag");
    ASSERT_FALSE(tag.isEmpty());
    const CurlAnswer again =
        curl(url, session,
             {QStringLiteral("--compressed"), QStringLiteral("-H"), "If-None-Match: " + tag});
    // The page's clock words are whole seconds: a second may have turned in between.
    if (again.status != 304) {
      EXPECT_EQ(std::string_view(path), "/");
      EXPECT_NE(again.header("ETag"), tag);
    } else {
      EXPECT_TRUE(again.body.isEmpty());
    }
    // The other form's tag is not this one's.
    const CurlAnswer plainWithTag =
        curl(url, session, {QStringLiteral("-H"), "If-None-Match: " + tag});
    EXPECT_EQ(plainWithTag.status, 200);
  }
  // A new document changes both.
  const CurlAnswer csv = curl(service.http() + "/dias.csv", session, {});
  ASSERT_EQ(postDocument(
                service, kOwner,
                sampleDocumentWith(
                    {{"lucrosPresumidos",
                      QJsonObject{{"relatorioVendas",
                                   QJsonObject{{"diario", QJsonObject{{"vendasDia", 4321.5}}}}}}}}))
                .body,
            "1");
  EXPECT_EQ(curl(service.http() + "/dias.csv", session,
                 {QStringLiteral("-H"), "If-None-Match: " + csv.header("ETag")})
                .status,
            200);
}

// Chromium takes the page gzipped, and on a later visit, its clock words unchanged, is told 304
// and shows the page it kept.
TEST(KeptPage, ChromiumTakesThePageGzippedAndRevalidatesIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty())
    PONTELO_MISSING_SERVICE("no chromedriver (scripts/install-deps.sh installs it)");
  MovedClock clock(0);
  if (!clock.service)
    PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
  const ServiceInstance &service = *clock.service;
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kOwner);
  ASSERT_EQ(postDocument(service, kOwner, documentNamed(QStringLiteral("Broa-no-navegador"))).body,
            "1");
  // Hours after the post the clock words stay the same for an hour.
  clock.move(3 * 3600);

  WebDriver browser(1280, 900);
  ASSERT_TRUE(browser.failure().isEmpty()) << browser.failure().toStdString();
  browser.open(service.http() + "/");
  browser.addCookie(QStringLiteral("sessao"), QString::fromLatin1(session));
  const QString navigation =
      QStringLiteral("const n = performance.getEntriesByType('navigation')[0];"
                     "return [n.transferSize, n.encodedBodySize, n.decodedBodySize];");
  QJsonArray sizes;
  for (const char *visit : {"first", "again"}) {
    SCOPED_TRACE(visit);
    browser.open(service.http() + "/");
    ASSERT_TRUE(browser.waitFor("svg.grafico")) << "no company page";
    EXPECT_TRUE(browser.run(QStringLiteral("return document.body.innerText;"))
                    .toString()
                    .contains(QStringLiteral("há 3 h")));
    sizes = browser.run(navigation).toArray();
    ASSERT_EQ(sizes.size(), 3);
    // Gzipped: fewer bytes came than the page holds.
    EXPECT_LT(sizes[1].toDouble() * 3, sizes[2].toDouble());
  }
  // The second visit's answer was headers alone: 304, the kept bytes shown.
  EXPECT_LT(sizes[0].toDouble(), sizes[1].toDouble()) << sizes[0].toDouble();
}

// 64 browsers load a drawn page at once: each gets it, none is told to come back.
TEST(KeptPage, SixtyFourLoadsAtOnceAreAllAnswered) {
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kOwner);
  ASSERT_EQ(postDocument(service, kOwner, documentNamed(QStringLiteral("Broa-da-multidao"))).body,
            "1");
  ASSERT_EQ(page(service, session).status, 200);
  QList<HttpCall> loads;
  for (int i = 0; i < 64; ++i)
    loads.append({service.http() + "/", {}, {"Cookie: sessao=" + session}, {}});
  for (int round = 0; round < 3; ++round)
    for (const HttpResult &r : performTogether(loads)) {
      EXPECT_EQ(r.status, 200) << r.body.left(200).toStdString();
      EXPECT_TRUE(r.body.contains("Broa-da-multidao"));
    }
}

} // namespace
} // namespace pontelo::test

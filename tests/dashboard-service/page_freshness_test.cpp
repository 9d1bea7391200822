#include "panel_owner.h"

#include "common/clock.h"
#include "company_store.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

const QByteArray kEmail = "dono@padaria.example";

// A document whose best-selling product names it, so the page shows which one it was drawn from.
QByteArray documentNamed(const QString &product) {
  return sampleDocumentWith(
      {{"topProdutos", QJsonArray{QJsonObject{{"produto", product}, {"quantidade", 3}}}}});
}

// Another process writing the newest document straight into the service's file, as a restore or
// a second service on the same folder would: a row of its own, through the store's fill.
void writeStraightIntoTheFile(const QString &dataFolder, const QByteArray &document) {
  const SystemClock clock;
  const service::StoreDatabase database(service::StoreLocation::sqlite(dataFolder));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The shop's day, as the service files it (its default zone), not this machine's.
  const QDate day = now.toTimeZone(QTimeZone(QByteArrayLiteral("America/Sao_Paulo"))).date();
  service::openCompanyStore(database, clock)->fill({{}, {{now, day, {1.0, {}}, document}}});
}

// The page is drawn from figures kept for the newest document; whichever way a newer one arrives,
// the next page shows it, and never the older one.
TEST(PageFreshness, ANewerDocumentIsShownAtOnceHoweverItArrived) {
  ServiceInstance service{false};
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray session = ownerSession(service, kEmail);
  ASSERT_FALSE(session.isEmpty());

  struct Case {
    const char *how;
    QString product;
    std::function<void(const QByteArray &)> write;
  };
  const Case cases[] = {
      {"the first post", QStringLiteral("Pao-de-queijo-primeiro"),
       [&](const QByteArray &doc) { ASSERT_EQ(postDocument(service, kEmail, doc).body, "1"); }},
      {"a post through the service", QStringLiteral("Broa-pelo-servico"),
       [&](const QByteArray &doc) { ASSERT_EQ(postDocument(service, kEmail, doc).body, "1"); }},
      {"a row written by another process", QStringLiteral("Sonho-de-outro-processo"),
       [&](const QByteArray &doc) { writeStraightIntoTheFile(service.dataFolder(), doc); }},
      {"a post after that", QStringLiteral("Rosca-depois"),
       [&](const QByteArray &doc) { ASSERT_EQ(postDocument(service, kEmail, doc).body, "1"); }},
  };
  QString previous;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    // The page drawn once before, so that the older document's figures are kept.
    ASSERT_EQ(openPanel(service.http(), session).status, 200);
    c.write(documentNamed(c.product));
    const HttpResult page = openPanel(service.http(), session);
    EXPECT_TRUE(page.body.contains(c.product.toUtf8())) << page.body.toStdString();
    if (!previous.isEmpty()) {
      EXPECT_FALSE(page.body.contains(previous.toUtf8()));
    }
    previous = c.product;
  }
}

} // namespace
} // namespace pontelo::test

#include "common/clock.h"
#include "company_store.h"
#include "panel_owner.h"
#include "store_database.h"
#include "support/missing_service.h"
#include "support/preloaded_clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// The service stores each post under the shop's day, as --fuso names the shop's zone: two shops
// 25 hours apart never share a date, so each day stored shows whose zone decided it.
TEST(ShopDay, APostIsStoredUnderTheDayOfTheShopsZone) {
  for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
    SCOPED_TRACE(zone);
    const ServiceInstance service(false, {}, {}, {"--fuso", zone});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
    const QByteArray email = "dono@loja.example";
    ASSERT_EQ(registerCompany(service, email, "Loja", kInitialPassword).body, "1");
    const QDate before = QDateTime::currentDateTime().toTimeZone(QTimeZone(zone)).date();
    ASSERT_EQ(postDocument(service, email, sampleDocument()).body, "1");
    const QDate after = QDateTime::currentDateTime().toTimeZone(QTimeZone(zone)).date();

    const SystemClock clock;
    const service::StoreDatabase database(service::StoreLocation::sqlite(service.dataFolder()));
    const auto storeEngine = service::openCompanyStore(database, clock);
    const service::CompanyStore &store = *storeEngine;
    const QList<service::DaySales> days = store.dailySales(QString::fromLatin1(email));
    ASSERT_EQ(days.size(), 1);
    EXPECT_TRUE(days.front().day == before || days.front().day == after)
        << days.front().day.toString().toStdString();
  }
}

// A shop in Manaus whose owner chose its zone posts at 23:30 there, when the service's zone (São
// Paulo) is already at 00:30 of the next day: its post, its page and its CSV keep its own day,
// while a shop that chose nothing keeps the service's. The choice is refused from another site,
// without a session and outside Brazil's zones.
TEST(ShopDay, AShopInAnotherZoneKeepsItsOwnDayNearMidnight) {
  if (!PreloadedClock::installed())
    PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
  std::optional<ServiceInstance> started;
  {
    // 03:30 in UTC is 00:30 in São Paulo.
    const ScopedVariable utc("TZ", QStringLiteral("UTC"));
    const PreloadedClock clock(StartingAt{QStringLiteral("2027-01-05 03:30:00")});
    started.emplace(false);
  }
  const ServiceInstance &service = *started;
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QByteArray manaus = ownerSession(service, "dono@manaus.example");
  const QByteArray saoPaulo = ownerSession(service, "dono@saopaulo.example");
  ASSERT_FALSE(manaus.isEmpty());
  ASSERT_FALSE(saoPaulo.isEmpty());

  const auto choose = [&](const QByteArray &zone, QList<QByteArray> headers) {
    return perform({service.http() + "/fuso", "fuso=" + zone, headers, {}}).status;
  };
  struct Refusal {
    const char *what;
    QByteArray zone;
    QList<QByteArray> headers;
    long status;
  };
  for (const Refusal &r :
       {Refusal{"another site",
                "America/Manaus",
                {"Cookie: sessao=" + manaus, "Sec-Fetch-Site: cross-site"},
                403},
        Refusal{"no session", "America/Manaus", {}, 401},
        Refusal{"outside Brazil", "Europe/Lisbon", {"Cookie: sessao=" + manaus}, 400},
        Refusal{"no zone", "", {"Cookie: sessao=" + manaus}, 400}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(choose(r.zone, r.headers), r.status);
  }
  EXPECT_TRUE(openPanel(service.http(), manaus)
                  .body.contains("<option value=\"America/Sao_Paulo\" selected>"))
      << "a refused choice changed the zone";
  ASSERT_EQ(choose("America/Manaus", {"Cookie: sessao=" + manaus, "Sec-Fetch-Site: same-origin"}),
            303);

  struct Shop {
    QByteArray email;
    QByteArray session;
    QByteArray zone;
    const char *day;
    const char *hour;
  };
  for (const Shop &shop :
       {Shop{"dono@manaus.example", manaus, "America/Manaus", "04/01/2027", "23:3"},
        Shop{"dono@saopaulo.example", saoPaulo, "America/Sao_Paulo", "05/01/2027", "00:3"}}) {
    SCOPED_TRACE(shop.email.toStdString());
    ASSERT_EQ(postDocument(service, shop.email, sampleDocument()).body, "1");
    const QByteArray page = openPanel(service.http(), shop.session).body;
    EXPECT_TRUE(page.contains(QByteArray(shop.day) + ", até " + shop.hour)) << page.toStdString();
    EXPECT_TRUE(page.contains("<option value=\"" + shop.zone + "\" selected>"));
    const HttpResult csv =
        perform({service.http() + "/dias.csv", {}, {"Cookie: sessao=" + shop.session}, {}});
    EXPECT_TRUE(csv.body.contains("\r\n" + QByteArray(shop.day) + ";")) << csv.body.toStdString();
  }
}

} // namespace
} // namespace pontelo::test

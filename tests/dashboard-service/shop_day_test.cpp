#include "common/clock.h"
#include "company_store.h"
#include "panel_owner.h"
#include "store_database.h"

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

} // namespace
} // namespace pontelo::test

#include "common/clock.h"
#include "company_store.h"
#include "fresh_store.h"
#include "shop_clock.h"
#include "support/missing_service.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kManaus = QStringLiteral("manaus@loja.example");
const QString kSaoPaulo = QStringLiteral("saopaulo@loja.example");
const PresentedKey kNoKey;

void registerCompany(CompanyStore &store, const QString &email) {
  ASSERT_TRUE(store.saveRegistration({.cnpj = "12.345.678/0001-90",
                                      .razaoSocial = "Loja Ltda",
                                      .fantasia = "Loja",
                                      .proprietario = "Ana",
                                      .email = email,
                                      .passwordHash = "h1",
                                      .receivedAt = {}},
                                     {std::nullopt, "h1", {}}));
}

// The service's clock at noon in Manaus, the service's own zone São Paulo's.
class CompanyZone : public test::FreshStore {
protected:
  const QTimeZone service{"America/Sao_Paulo"};
  const QTimeZone manaus{"America/Manaus"};
  FixedClock server{QDateTime(QDate(2027, 1, 4), QTime(12, 0), manaus).toUTC()};
  const ShopClock clock{server, service};
};

// A shop in Manaus posting at 23:30 its time has its post filed under its own day, while it is
// already the next day in the service's zone, where a shop that chose nothing stays; changing the
// zone gives the newest document a new identity, so pages drawn in the former zone are redrawn.
TEST_P(CompanyZone, EachShopsPostsAreFiledUnderItsOwnDay) {
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerCompany(store, kManaus);
  registerCompany(store, kSaoPaulo);

  EXPECT_EQ(store.companyZone(kManaus), service) << "the service's zone until one is chosen";
  EXPECT_FALSE(store.setCompanyZone(QStringLiteral("ninguem@loja.example"), "America/Manaus"));
  ASSERT_TRUE(store.setCompanyZone(kManaus, "America/Manaus"));
  EXPECT_EQ(store.companyZone(kManaus), manaus);
  EXPECT_EQ(store.companyZone(kSaoPaulo), service);

  server.set(QDateTime(QDate(2027, 1, 4), QTime(23, 30), manaus).toUTC());
  for (const QString &email : {kManaus, kSaoPaulo})
    ASSERT_EQ(store.saveDocument(email, "{}", {120.0, 30.0}, kNoKey), DocumentOutcome::Stored);
  struct Case {
    QString email;
    QDate day;
  };
  for (const Case &c : {Case{kManaus, QDate(2027, 1, 4)}, Case{kSaoPaulo, QDate(2027, 1, 5)}}) {
    SCOPED_TRACE(c.email.toStdString());
    const QList<DaySales> days = store.dailySales(c.email);
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days.front().day, c.day);
    const QTimeZone zone = store.companyZone(c.email);
    const std::optional<Headline> headline =
        store.headlineAt(c.email, QDateTime(c.day, QTime(23, 59), zone));
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->daySales, 120.0);
  }

  const std::optional<DocumentIdentity> before = store.lastDocumentIdentity(kManaus);
  ASSERT_TRUE(before);
  ASSERT_TRUE(store.setCompanyZone(kManaus, "America/Rio_Branco"));
  EXPECT_EQ(store.companyZone(kManaus), QTimeZone("America/Rio_Branco"));
  const std::optional<DocumentIdentity> after = store.lastDocumentIdentity(kManaus);
  ASSERT_TRUE(after);
  EXPECT_NE(*after, *before);
  EXPECT_EQ(store.lastDocumentIdentity(kSaoPaulo)->version, 0) << "another shop's row changed";
}

// Two processes on one store: one has posted for the shop, the other takes the owner's choice of
// zone; the first one's next post is filed under the day of the zone chosen.
TEST_P(CompanyZone, AZoneChosenThroughAnotherProcessFilesTheNextPost) {
  const auto posting = openCompanyStore(*database, clock);
  const StoreDatabase otherDatabase(scratch.location());
  const auto choosing = openCompanyStore(otherDatabase, clock);
  registerCompany(*posting, kManaus);
  ASSERT_EQ(posting->saveDocument(kManaus, "{}", {10.0, 1.0}, kNoKey), DocumentOutcome::Stored);

  ASSERT_TRUE(choosing->setCompanyZone(kManaus, "America/Manaus"));
  server.set(QDateTime(QDate(2027, 1, 4), QTime(23, 30), manaus).toUTC());
  ASSERT_EQ(posting->saveDocument(kManaus, "{}", {120.0, 30.0}, kNoKey), DocumentOutcome::Stored);
  const QList<DaySales> days = posting->dailySales(kManaus);
  ASSERT_EQ(days.size(), 1) << "the day under São Paulo's zone would be the 5th";
  EXPECT_EQ(days.front().day, QDate(2027, 1, 4));
  EXPECT_EQ(days.front().amount, 120.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, CompanyZone,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return test::storeKindName(info.param); });

} // namespace
} // namespace pontelo::service

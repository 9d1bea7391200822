#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "file_faults.h"
#include "support/qt_print.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kEmail = QStringLiteral("loja@x.com");

Registration registration(const QString &fantasia, const QString &hash) {
  return {.cnpj = "12.345.678/0001-90",
          .razaoSocial = "Loja Ltda",
          .fantasia = fantasia,
          .proprietario = "Ana",
          .email = kEmail,
          .passwordHash = hash,
          .receivedAt = {}};
}

TEST(CompanyStore, DocumentThatDoesNotFitLeavesThePreviousOne) {
  QTemporaryDir dir;
  const test::SmallFilesystem disk(dir.path(), 512);
  if (!disk.failure().isEmpty())
    GTEST_SKIP() << disk.failure().toStdString();
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(QDir(dir.path()).filePath(QStringLiteral("painel")), clock);
  const QByteArray previous = R"({"vendas": 12})";
  store.saveDocument(kEmail, previous, 12.0);

  disk.fillLeaving(4096);
  EXPECT_THROW(store.saveDocument(kEmail, QByteArray(64 * 1024, 'x'), std::nullopt), Error);
  ASSERT_TRUE(store.lastDocument(kEmail));
  EXPECT_EQ(store.lastDocument(kEmail)->body, previous);
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 1);
}

// Today's documents all stay; of earlier days only the last of each, for kHistoryDays.
TEST(CompanyStore, KeepsABoundedHistory) {
  QTemporaryDir dir;
  const QDate start(2025, 3, 1);
  FixedClock clock(QDateTime(start, QTime(8, 0)));
  CompanyStore store(dir.path(), clock);
  for (int day = 0; day < 40; ++day)
    for (int hour : {8, 12, 18}) {
      clock.set(QDateTime(start.addDays(day), QTime(hour, 0)));
      store.saveDocument(kEmail, QByteArray::number(day * 100 + hour), day * 10.0 + hour);
    }
  const QList<DaySales> days = store.dailySales(kEmail);
  ASSERT_EQ(days.size(), CompanyStore::kHistoryDays + 1);
  EXPECT_EQ(days.front().day, start.addDays(39 - CompanyStore::kHistoryDays));
  EXPECT_EQ(days.back().day, start.addDays(39));
  EXPECT_EQ(days.front().amount, (39 - CompanyStore::kHistoryDays) * 10.0 + 18);
  EXPECT_EQ(store.arrivals(kEmail, 100).size(), CompanyStore::kHistoryDays + 3);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "3918");
}

TEST(CompanyStore, ARegistrationNeedsTheCurrentHashOnceThePasswordWasChanged) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(dir.path(), clock);
  ASSERT_TRUE(store.saveRegistration(registration("Primeira", "h1"), QString()));
  ASSERT_TRUE(store.saveRegistration(registration("Segunda", "h2"), QString()));
  EXPECT_TRUE(store.account(kEmail)->initialPassword);

  EXPECT_FALSE(store.changePassword(kEmail, "h1", "h3"));
  ASSERT_TRUE(store.changePassword(kEmail, "h2", "h3"));
  EXPECT_FALSE(store.account(kEmail)->initialPassword);

  EXPECT_FALSE(store.saveRegistration(registration("Intrusa", "h4"), QString()));
  EXPECT_FALSE(store.saveRegistration(registration("Intrusa", "h4"), "h2"));
  EXPECT_EQ(store.registration(kEmail)->fantasia, "Segunda");
  EXPECT_EQ(store.account(kEmail)->passwordHash, "h3");
  EXPECT_TRUE(store.saveRegistration(registration("Terceira", "h3"), "h3"));
  EXPECT_EQ(store.registration(kEmail)->fantasia, "Terceira");
  EXPECT_FALSE(store.account(kEmail)->initialPassword);
}

} // namespace
} // namespace pontelo::service

/*
 * Runs the demo-days tool as a separate process on a temporary SQLite store and reads the outcome
 * back through CompanyStore. The company has to be registered first, with the digest of the key
 * the tool will present. The tool then runs twice on that folder, and the store is reopened under
 * a clock fixed at noon today. A second folder, registered under another key, shows the refusal
 * through the exit code.
 */
#include "common/clock.h"
#include "company_store.h"
#include "installation_key.h"
#include "store_database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kTool = QStringLiteral(PONTELO_BUILD_DIR "/tools/demo-days/dashboard-demo-days");
const QString kEmail = QStringLiteral("demo@pontelo.example");
const QByteArray kKey = "3f1c9a7be2d4405f8c6a1e0b9d7f2c4a6e8b0d2f4a6c8e0b2d4f6a8c0e2b4d6f";

// The 21 days asked for here must agree with the loop that builds the expected dates. A run longer
// than 60 s is recorded as a failure.
int runTool(const QString &folder, const QByteArray &key) {
  QProcess tool;
  tool.start(kTool, {"--data", folder, "--email", kEmail, "--chave", QString::fromLatin1(key),
                     "--dias", "21"});
  EXPECT_TRUE(tool.waitForFinished(60000));
  return tool.exitCode();
}

// The demo's earlier days: every day but Sundays, from the tool's own writes into the store, each
// with hourly headlines; run again it leaves the days as they are, and a company bound to another
// key takes none.
TEST(DemoDays, TheDemoGetsEarlierDaysWithSundaysClosed) {
  QTemporaryDir dir;
  const QTimeZone shop("America/Sao_Paulo");
  // The date is taken in the shop's zone, as the machine's may differ: 01:00 UTC on the 5th is
  // still 22:00 on the 4th in São Paulo.
  const QDate today = QDateTime::currentDateTime().toTimeZone(shop).date();
  {
    // This scope closes the store and its database before the tool opens the same folder.
    const SystemClock clock;
    const StoreDatabase database(StoreLocation::sqlite(dir.path()));
    const auto storeEngine = openCompanyStore(database, clock);
    CompanyStore &store = *storeEngine;
    const PresentedKey key = PresentedKey::fromHeader(("Bearer " + kKey).toStdString());
    ASSERT_TRUE(store.saveRegistration({"1", "Demo Ltda", "Demo", "Ana", kEmail, {}, {}},
                                       {std::nullopt, "h", key.digest()}));
  }
  ASSERT_EQ(runTool(dir.path(), kKey), 0);
  ASSERT_EQ(runTool(dir.path(), kKey), 0);

  const FixedClock clock(QDateTime(today, QTime(12, 0), shop));
  const StoreDatabase database(StoreLocation::sqlite(dir.path()));
  const auto storeEngine = openCompanyStore(database, clock);
  const CompanyStore &store = *storeEngine;
  QList<QDate> expected;
  // Runs from 21 days back to yesterday, oldest first, so the comparison covers order too. Any 21
  // days in a row hold three Sundays, which leaves 18 dates.
  for (int back = 21; back >= 1; --back)
    if (today.addDays(-back).dayOfWeek() != Qt::Sunday)
      expected.append(today.addDays(-back));
  QList<QDate> found;
  for (const DaySales &day : store.dailySales(kEmail)) {
    found.append(day.day);
    EXPECT_GT(day.amount, 0);
  }
  EXPECT_EQ(found, expected);
  // The last expected day is yesterday, or Saturday when today is Monday. Its 10:30 headline must
  // be below the day's final amount, which shows that sales grow through the day.
  const std::optional<Headline> morning =
      store.headlineAt(kEmail, QDateTime(expected.last(), QTime(10, 30), shop));
  ASSERT_TRUE(morning && morning->daySales);
  EXPECT_LT(*morning->daySales, store.dailySales(kEmail).last().amount);

  QTemporaryDir other;
  {
    const StoreDatabase otherDatabase(StoreLocation::sqlite(other.path()));
    const auto otherStoreEngine = openCompanyStore(otherDatabase, clock);
    CompanyStore &otherStore = *otherStoreEngine;
    ASSERT_TRUE(otherStore.saveRegistration(
        {"1", "Demo Ltda", "Demo", "Ana", kEmail, {}, {}},
        {std::nullopt, "h", PresentedKey::fromHeader("Bearer " + std::string(64, 'a')).digest()}));
  }
  EXPECT_EQ(runTool(other.path(), kKey), 1);
}

} // namespace
} // namespace pontelo::service

#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "file_faults.h"
#include "history_pruning.h"
#include "page_queries.h"
#include "support/qt_print.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

const PresentedKey kNoKey;

// A company registered without a key, as an older program leaves it: documents need none.
void registerWithoutKey(CompanyStore &store, const QString &email = kEmail) {
  Registration r = registration("Loja", "h1");
  r.email = email;
  ASSERT_TRUE(store.saveRegistration(r, {std::nullopt, "h1", {}}));
}

// Rows of a table, read straight from the file.
int rows(const QString &folder, const QString &table) {
  int count = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "olhar");
    db.setDatabaseName(QDir(folder).filePath("painel.sqlite"));
    EXPECT_TRUE(db.open());
    QSqlQuery query(db);
    if (query.exec("SELECT count(*) FROM " + table) && query.next())
      count = query.value(0).toInt();
  }
  QSqlDatabase::removeDatabase("olhar");
  return count;
}

// The steps of the statement's plan, one a line, every placeholder bound to 1; fails the test
// when a step reads a whole table.
QString planReadingNoTableWhole(const QSqlDatabase &db, const char *statement) {
  QSqlQuery plan(db);
  const QLatin1String text(statement);
  if (!plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + text)) {
    ADD_FAILURE() << plan.lastError().text().toStdString();
    return {};
  }
  for (const char *name : {":email", ":dia", ":mais_antigo", ":por_dia"})
    if (text.contains(QLatin1String(name)))
      plan.bindValue(QLatin1String(name), 1);
  for (qsizetype i = 0; i < text.count(u'?'); ++i)
    plan.addBindValue(1);
  if (!plan.exec()) {
    ADD_FAILURE() << plan.lastError().text().toStdString();
    return {};
  }
  QStringList steps;
  while (plan.next())
    steps.append(plan.value(3).toString());
  EXPECT_FALSE(steps.isEmpty());
  for (const QString &step : steps)
    EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN"))) << step.toStdString();
  return steps.join(u'\n');
}

TEST(CompanyStore, DocumentThatDoesNotFitLeavesThePreviousOne) {
  QTemporaryDir dir;
  const test::SmallFilesystem disk(dir.path(), 512);
  if (!disk.failure().isEmpty())
    GTEST_SKIP() << disk.failure().toStdString();
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(QDir(dir.path()).filePath(QStringLiteral("painel")), clock);
  registerWithoutKey(store);
  const QByteArray previous = R"({"vendas": 12})";
  store.saveDocument(kEmail, previous, {12.0, 3.0}, kNoKey);

  disk.fillLeaving(4096);
  EXPECT_THROW(store.saveDocument(kEmail, QByteArray(64 * 1024, 'x'), {}, kNoKey), Error);
  ASSERT_TRUE(store.lastDocument(kEmail));
  EXPECT_EQ(store.lastDocument(kEmail)->body, previous);
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 1);
}

// Of each day only the last document stays, for kHistoryDays; of every post its headline, for as
// long, at most kPostsPerDay a day.
TEST(CompanyStore, KeepsABoundedHistory) {
  QTemporaryDir dir;
  const QDate start(2025, 3, 1);
  FixedClock clock(QDateTime(start, QTime(8, 0)));
  CompanyStore store(dir.path(), clock);
  registerWithoutKey(store);
  registerWithoutKey(store, "outra@x.com");
  clock.set(QDateTime(start, QTime(7, 0)));
  store.saveDocument("outra@x.com", "outra", {1.0, 1.0}, kNoKey);
  const int days = CompanyStore::kHistoryDays + 10;
  for (int day = 0; day < days; ++day)
    for (int hour : {8, 12, 18}) {
      clock.set(QDateTime(start.addDays(day), QTime(hour, 0)));
      store.saveDocument(kEmail, QByteArray::number(day * 100 + hour),
                         {day * 10.0 + hour, double(hour)}, kNoKey);
    }
  const QList<DaySales> sales = store.dailySales(kEmail);
  ASSERT_EQ(sales.size(), CompanyStore::kHistoryDays + 1);
  EXPECT_EQ(sales.front().day, start.addDays(days - 1 - CompanyStore::kHistoryDays));
  EXPECT_EQ(sales.back().day, start.addDays(days - 1));
  EXPECT_EQ(sales.front().amount, (days - 1 - CompanyStore::kHistoryDays) * 10.0 + 18);
  EXPECT_EQ(store.arrivals(kEmail, 1000).size(), 3 * (CompanyStore::kHistoryDays + 1));
  EXPECT_EQ(store.lastDocument(kEmail)->body, QByteArray::number((days - 1) * 100 + 18));
  EXPECT_EQ(rows(dir.path(), "documentos"), CompanyStore::kHistoryDays + 1 + 1);
  EXPECT_EQ(store.lastDocument("outra@x.com")->body, "outra") << "another company's rows stay";
}

TEST(CompanyStore, KeepsAtMostADaysWorthOfHeadlinesPerDay) {
  QTemporaryDir dir;
  const QDateTime start(QDate(2025, 3, 1), QTime(0, 0));
  FixedClock clock(start);
  CompanyStore store(dir.path(), clock);
  registerWithoutKey(store);
  const int posts = CompanyStore::kPostsPerDay + 60;
  for (int i = 0; i < posts; ++i) {
    clock.set(start.addSecs(i * 50));
    store.saveDocument(kEmail, "{}", {double(i), 0.0}, kNoKey);
  }
  const QList<QDateTime> arrivals = store.arrivals(kEmail, posts);
  ASSERT_EQ(arrivals.size(), CompanyStore::kPostsPerDay);
  EXPECT_EQ(arrivals.front(), start.addSecs((posts - 1) * 50));
  EXPECT_EQ(rows(dir.path(), "documentos"), 1);
}

TEST(CompanyStore, ADocumentNeedsARegistrationAndTheBoundKey) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(dir.path(), clock);
  const PresentedKey till = PresentedKey::fromHeader("Bearer " + std::string(64, 'a'));
  const PresentedKey other = PresentedKey::fromHeader("Bearer " + std::string(64, 'b'));
  EXPECT_EQ(store.saveDocument(kEmail, "1", {}, till), DocumentOutcome::NotRegistered);
  ASSERT_TRUE(store.approve(kEmail, "código"));
  EXPECT_EQ(store.saveDocument(kEmail, "2", {}, till), DocumentOutcome::NotRegistered)
      << "approved, not yet registered";
  ASSERT_TRUE(
      store.saveRegistration(registration("Loja", {}), {store.account(kEmail), {}, till.digest()}));
  EXPECT_EQ(store.account(kEmail)->passwordHash, "código");
  struct Case {
    const char *what;
    PresentedKey key;
    DocumentOutcome outcome;
  };
  const std::vector<Case> cases{
      {"no key", kNoKey, DocumentOutcome::WrongKey},
      {"another key", other, DocumentOutcome::WrongKey},
      {"malformed", PresentedKey::fromHeader("Bearer xyz"), DocumentOutcome::WrongKey},
      {"the bound key", till, DocumentOutcome::Stored},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(store.saveDocument(kEmail, c.what, {}, c.key), c.outcome);
  }
  EXPECT_EQ(store.lastDocument(kEmail)->body, "the bound key");
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 1);
}

// Pruning after each post reaches its rows through the indexes on company and day, never by reading
// a table whole.
TEST(CompanyStore, PruningSearchesByCompanyAndDay) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  { const CompanyStore store(dir.path(), clock); }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plano");
    db.setDatabaseName(QDir(dir.path()).filePath("painel.sqlite"));
    ASSERT_TRUE(db.open());
    for (const char *statement : kHistoryPruning) {
      SCOPED_TRACE(statement);
      const QString whole = planReadingNoTableWhole(db, statement);
      EXPECT_TRUE(whole.contains(QStringLiteral("INDEX documentos_dia (email=? AND dia")) ||
                  whole.contains(QStringLiteral("INDEX chegadas_dia (email=? AND dia")))
          << whole.toStdString();
    }
  }
  QSqlDatabase::removeDatabase("plano");
}

// A company's page reads its newest document, its last arrivals and one row per day kept, each
// through an index on the company; the days never from the headlines, which hold every post.
TEST(CompanyStore, ThePageReadsOnlyTheRowsItShows) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  { const CompanyStore store(dir.path(), clock); }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plano");
    db.setDatabaseName(QDir(dir.path()).filePath("painel.sqlite"));
    ASSERT_TRUE(db.open());
    for (const char *statement : {kLastDocumentIdentity, kLastDocument, kArrivals, kDailySales}) {
      SCOPED_TRACE(statement);
      const QString whole = planReadingNoTableWhole(db, statement);
      EXPECT_TRUE(whole.contains(QStringLiteral("(email=?")) ||
                  whole.contains(QStringLiteral("(email=? AND")))
          << whole.toStdString();
      if (statement == kDailySales) {
        EXPECT_FALSE(whole.contains(QStringLiteral("chegadas"))) << whole.toStdString();
      }
    }
  }
  QSqlDatabase::removeDatabase("plano");
}

// Many posts a day: each day's sales are still those of its last post, today's included.
TEST(CompanyStore, DailySalesAreTheLastPostOfEachDay) {
  QTemporaryDir dir;
  FixedClock clock(QDateTime(QDate(2025, 6, 1), QTime(8, 0)));
  CompanyStore store(dir.path(), clock);
  registerWithoutKey(store);
  for (int day = 0; day < 3; ++day)
    for (int post = 1; post <= 30; ++post) {
      clock.set(QDateTime(QDate(2025, 6, 1 + day), QTime(8, post)));
      ASSERT_EQ(store.saveDocument(kEmail, "{}", {100.0 * day + post, 1.0}, kNoKey),
                DocumentOutcome::Stored);
    }
  const QList<DaySales> sales = store.dailySales(kEmail);
  ASSERT_EQ(sales.size(), 3);
  for (int day = 0; day < 3; ++day) {
    EXPECT_EQ(sales[day].day, QDate(2025, 6, 1 + day));
    EXPECT_EQ(sales[day].amount, 100.0 * day + 30);
  }
  EXPECT_EQ(store.arrivals(kEmail, 100).size(), 90);
}

// A file written before keys and headlines existed opens with its companies and documents.
TEST(CompanyStore, OpensAFileOfTheEarlierLayout) {
  QTemporaryDir dir;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "antigo");
    db.setDatabaseName(dir.filePath("painel.sqlite"));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    for (const char *statement :
         {"CREATE TABLE empresas (email TEXT PRIMARY KEY, cnpj TEXT, razao_social TEXT,"
          " fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL, senha_inicial INTEGER NOT NULL,"
          " recebido TEXT NOT NULL)",
          "CREATE TABLE documentos (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
          " recebido TEXT NOT NULL, dia TEXT NOT NULL, vendas_dia REAL, corpo BLOB NOT NULL)",
          "INSERT INTO empresas VALUES ('loja@x.com', '1', 'Loja Ltda', 'Loja', 'Ana', 'h', 0,"
          " '2025-06-01T09:00:00.000Z')",
          "INSERT INTO documentos VALUES (1, 'loja@x.com', '2025-06-01T09:00:00.000Z',"
          " '2025-06-01', 5, 'antigo')"})
      ASSERT_TRUE(query.exec(statement)) << statement;
  }
  QSqlDatabase::removeDatabase("antigo");
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(dir.path(), clock);
  const std::optional<Account> account = store.account(kEmail);
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->registered);
  EXPECT_TRUE(account->keyDigest.isEmpty());
  EXPECT_FALSE(account->initialPassword);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "antigo");
  EXPECT_EQ(store.dailySales(kEmail).size(), 1);
  EXPECT_EQ(store.saveDocument(kEmail, "novo", {}, kNoKey), DocumentOutcome::Stored);
}

TEST(CompanyStore, ARegistrationNeedsTheCurrentHashOnceThePasswordWasChanged) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(dir.path(), clock);
  ASSERT_TRUE(store.saveRegistration(registration("Primeira", {}), {std::nullopt, "h1", {}}));
  ASSERT_TRUE(
      store.saveRegistration(registration("Segunda", {}), {store.account(kEmail), "h2", {}}));
  EXPECT_TRUE(store.account(kEmail)->initialPassword);

  EXPECT_FALSE(store.changePassword(kEmail, "h1", "h3"));
  ASSERT_TRUE(store.changePassword(kEmail, "h2", "h3"));
  EXPECT_FALSE(store.account(kEmail)->initialPassword);

  Account stale = *store.account(kEmail);
  stale.passwordHash = "h2";
  EXPECT_FALSE(store.saveRegistration(registration("Intrusa", {}), {std::nullopt, "h4", {}}));
  EXPECT_FALSE(store.saveRegistration(registration("Intrusa", {}), {stale, "h4", {}}));
  EXPECT_EQ(store.registration(kEmail)->fantasia, "Segunda");
  EXPECT_EQ(store.account(kEmail)->passwordHash, "h3");
  EXPECT_TRUE(
      store.saveRegistration(registration("Terceira", {}), {store.account(kEmail), {}, {}}));
  EXPECT_EQ(store.registration(kEmail)->fantasia, "Terceira");
  EXPECT_EQ(store.account(kEmail)->passwordHash, "h3");
  EXPECT_FALSE(store.account(kEmail)->initialPassword);
}

} // namespace
} // namespace pontelo::service

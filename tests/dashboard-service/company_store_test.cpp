#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "file_faults.h"
#include "fresh_store.h"
#include "login_throttle.h"
#include "mariadb/mariadb_schema_steps.h"
#include "page_queries.h"
#include "sessions.h"
#include "shop_clock.h"
#include "sqlite/post_statements.h"
#include "sqlite/sqlite_schema_steps.h"
#include "support/missing_service.h"
#include "support/qt_print.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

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

// The schema's steps on that engine: MariaDB has more, for its procedure of posts.
qsizetype stepCount(StoreLocation::Kind kind) {
  return qsizetype(kind == StoreLocation::Kind::SQLite ? sqliteSchemaSteps().size()
                                                       : mariadbSchemaSteps().size());
}

// A company registered without a key, as an older program leaves it: documents need none.
void registerWithoutKey(CompanyStore &store, const QString &email = kEmail) {
  Registration r = registration("Loja", "h1");
  r.email = email;
  ASSERT_TRUE(store.saveRegistration(r, {std::nullopt, "h1", {}}));
}

// Rows of a table, read straight from the database.
int rows(const StoreDatabase &database, const QString &table) {
  return database.read([&](StoreConnection &db) {
    QSqlQuery query(db.db());
    return query.exec("SELECT count(*) FROM " + table) && query.next() ? query.value(0).toInt()
                                                                       : -1;
  });
}

// The cases of CompanyStore's contract, the post's included, on either engine, each on a fresh
// database.
class StoreCases : public test::FreshStore {};

// The steps of the statement's plan, one a line, every placeholder bound to 1; fails the test
// when a step reads a whole table.
QString planReadingNoTableWhole(const QSqlDatabase &db, const char *statement) {
  QSqlQuery plan(db);
  const QLatin1String text(statement);
  if (!plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + text)) {
    ADD_FAILURE() << plan.lastError().text().toStdString();
    return {};
  }
  for (const char *name :
       {":email", ":dia", ":mais_antigo", ":por_dia", ":documento", ":excedente"})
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
  const StoreDatabase database(
      StoreLocation::sqlite(QDir(dir.path()).filePath(QStringLiteral("painel"))));
  const auto storeEngine = openCompanyStore(database, clock);
  CompanyStore &store = *storeEngine;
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
TEST_P(StoreCases, KeepsABoundedHistory) {
  const QDate start(2025, 3, 1);
  FixedClock clock(QDateTime(start, QTime(8, 0)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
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
  EXPECT_EQ(rows(*database, "documentos"), CompanyStore::kHistoryDays + 1 + 1);
  EXPECT_EQ(store.lastDocument("outra@x.com")->body, "outra") << "another company's rows stay";
}

TEST_P(StoreCases, KeepsAtMostADaysWorthOfHeadlinesPerDay) {
  const QDateTime start(QDate(2025, 3, 1), QTime(0, 0));
  FixedClock clock(start);
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  const int posts = CompanyStore::kPostsPerDay + 60;
  for (int i = 0; i < posts; ++i) {
    clock.set(start.addSecs(i * 50));
    store.saveDocument(kEmail, "{}", {double(i), 0.0}, kNoKey);
  }
  const QList<QDateTime> arrivals = store.arrivals(kEmail, posts);
  ASSERT_EQ(arrivals.size(), CompanyStore::kPostsPerDay);
  EXPECT_EQ(arrivals.front(), start.addSecs((posts - 1) * 50));
  EXPECT_EQ(rows(*database, "documentos"), 1);
}

TEST_P(StoreCases, ADocumentNeedsARegistrationAndTheBoundKey) {
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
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

// Hands each statement's plan, read on a fresh SQLite store, to `check`.
void checkPlansOnAFreshStore(const std::vector<const char *> &statements,
                             const std::function<void(const char *, const QString &)> &check) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  { const StoreDatabase database(StoreLocation::sqlite(dir.path())); }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plano");
    db.setDatabaseName(QDir(dir.path()).filePath("painel.sqlite"));
    ASSERT_TRUE(db.open());
    for (const char *statement : statements) {
      SCOPED_TRACE(statement);
      check(statement, planReadingNoTableWhole(db, statement));
    }
  }
  QSqlDatabase::removeDatabase("plano");
}

// A post reaches its rows through the company's key and indexes, or by id, never by reading a
// table whole.
TEST(CompanyStore, APostSearchesByCompany) {
  checkPlansOnAFreshStore({kPostingCompany, kOldDocuments, kOldHeadlines, kDaysHeadlines,
                           kDaysOldestHeadline, kCountedHeadlines, kRewrittenDocument},
                          [](const char *, const QString &whole) {
                            for (const QString &step : whole.split(u'\n'))
                              if (step.startsWith(QStringLiteral("SEARCH"))) {
                                EXPECT_TRUE(step.contains(QStringLiteral("(email=?")) ||
                                            step.contains(QStringLiteral("(rowid=?)")))
                                    << step.toStdString();
                              }
                          });
}

// A company's page reads its newest document, its last arrivals and one row per day kept, each
// through an index on the company; the days never from the headlines, which hold every post.
TEST(CompanyStore, ThePageReadsOnlyTheRowsItShows) {
  checkPlansOnAFreshStore(
      {kLastDocumentIdentity, kLastDocument, kArrivals, kDailySales, kHeadlineAt},
      [](const char *statement, const QString &whole) {
        EXPECT_TRUE(whole.contains(QStringLiteral("(email=?")) ||
                    whole.contains(QStringLiteral("(email=? AND")))
            << whole.toStdString();
        if (statement == kDailySales) {
          EXPECT_FALSE(whole.contains(QStringLiteral("chegadas"))) << whole.toStdString();
        }
      });
}

// One step of a statement's plan on MariaDB: the table it reads, how, and through which index.
struct MariadbStep {
  QString table;
  QString access;
  QString index;
  QString extra; // the server's note on the step
};

std::vector<MariadbStep> mariadbPlan(const StoreDatabase &database, const char *statement,
                                     const QVariantList &values) {
  std::vector<MariadbStep> steps;
  database.read([&](StoreConnection &db) {
    QSqlQuery plan = db.runOnce(QStringLiteral("EXPLAIN ") + QLatin1String(statement), values);
    while (plan.next())
      steps.push_back({plan.value(QStringLiteral("table")).toString(),
                       plan.value(QStringLiteral("type")).toString(),
                       plan.value(QStringLiteral("key")).toString(),
                       plan.value(QStringLiteral("Extra")).toString()});
  });
  return steps;
}

// On MariaDB too the page reaches its rows through the indexes on the company, never by reading a
// table or an index whole: read on a store holding several companies' days, where a scan is a
// choice the server could make.
TEST(CompanyStore, MariadbPlansUseTheCompanyIndexes) {
  const test::ScratchStore scratch{StoreLocation::Kind::MariaDB};
  if (!scratch.missing().isEmpty())
    PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
  const StoreDatabase database(scratch.location());
  const QDate today(2025, 6, 10);
  FixedClock clock(QDateTime(today, QTime(9, 0)));
  const auto storeEngine = openCompanyStore(database, clock);
  CompanyStore &store = *storeEngine;
  const auto email = [](int company) { return QStringLiteral("loja%1@x.com").arg(company); };
  for (int company = 0; company < 8; ++company) {
    registerWithoutKey(store, email(company));
    for (int day = 4; day >= 0; --day)
      for (int hour : {8, 12, 18}) {
        clock.set(QDateTime(today.addDays(-day), QTime(hour, company)));
        ASSERT_EQ(store.saveDocument(email(company), "{}", {1.0, 1.0}, kNoKey),
                  DocumentOutcome::Stored);
      }
  }
  const QStringList byCompany{"documentos_dia", "chegadas_dia", "documentos_email",
                              "chegadas_email"};
  struct Case {
    const char *statement;
    QVariantList values;
    // Each step's index is one of these, or the primary key for rows found by id.
    QStringList indexes;
  };
  const QString company = email(3);
  const std::vector<Case> cases{
      {kLastDocumentIdentity, {company}, byCompany},
      {kLastDocument, {company}, byCompany},
      {kArrivals, {company, 10}, byCompany},
      {kDailySales, {company}, byCompany},
      {kHeadlineAt, {company, today.toString(Qt::ISODate), "2025-06-10T12:00:00.000Z"}, byCompany},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    const std::vector<MariadbStep> steps = mariadbPlan(database, c.statement, c.values);
    bool throughTheCompany = false;
    for (const MariadbStep &step : steps) {
      // <union1,2>, <subquery2>: the statement's own results, not a table.
      if (step.table.startsWith(u'<'))
        continue;
      SCOPED_TRACE(
          (QStringList{step.table, step.access, step.index, step.extra}.join(u' ')).toStdString());
      EXPECT_NE(step.access, QStringLiteral("ALL"));
      EXPECT_NE(step.access, QStringLiteral("index"));
      EXPECT_TRUE(c.indexes.contains(step.index) || step.index == QStringLiteral("PRIMARY"));
      throughTheCompany = throughTheCompany || c.indexes.contains(step.index);
    }
    EXPECT_TRUE(throughTheCompany);
  }
}

// Runs a statement of the test's own straight on the store's database.
void administer(const StoreDatabase &database, const QString &statement) {
  database.read([&](StoreConnection &db) { db.execute(statement); });
}

// A store from before a post counted the day's headlines on the company's row and rewrote the
// day's document (and, on MariaDB, before posts were one call of a procedure) gains what a post
// now reads when a process opens it; its documents stay, and the day's headlines already stored
// count towards the day's.
TEST_P(StoreCases, AnEarlierStoreGainsWhatAPostReads) {
  const QDate today(2025, 6, 2);
  FixedClock clock(QDateTime(today.addDays(-1), QTime(18, 0)));
  {
    const auto storeEngine = openCompanyStore(*database, clock);
    CompanyStore &store = *storeEngine;
    registerWithoutKey(store);
    ASSERT_EQ(store.saveDocument(kEmail, "ontem", {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
    clock.set(QDateTime(today, QTime(9, 0)));
    ASSERT_EQ(store.saveDocument(kEmail, "antes", {2.0, 1.0}, kNoKey), DocumentOutcome::Stored);
    std::vector<const char *> earlier{"ALTER TABLE empresas DROP COLUMN chegadas_dia",
                                      "ALTER TABLE empresas DROP COLUMN chegadas_no_dia",
                                      "ALTER TABLE documentos DROP COLUMN versao",
                                      "ALTER TABLE empresas DROP COLUMN fuso",
                                      "DELETE FROM versao_esquema WHERE versao > 3"};
    if (GetParam() == StoreLocation::Kind::MariaDB)
      earlier.push_back("DROP PROCEDURE painel_gravar_documento");
    for (const char *statement : earlier)
      administer(*database, statement);
  }
  const StoreDatabase reopened(scratch.location());
  const auto storeEngine = openCompanyStore(reopened, clock);
  CompanyStore &store = *storeEngine;
  EXPECT_EQ(store.lastDocument(kEmail)->body, "antes");
  clock.set(QDateTime(today, QTime(9, 30)));
  ASSERT_EQ(store.saveDocument(kEmail, "depois", {3.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "depois");
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 3);
  EXPECT_EQ(rows(reopened, "documentos"), 2) << "yesterday's and today's";
  EXPECT_EQ(rows(reopened, "versao_esquema"), stepCount(GetParam()));
  const int counted = reopened.read([](StoreConnection &db) {
    QSqlQuery query(db.db());
    return query.exec("SELECT chegadas_no_dia FROM empresas") && query.next()
               ? query.value(0).toInt()
               : 0;
  });
  EXPECT_EQ(counted, 2) << "today's headlines, counted once";
}

// A page keeps what it drew of a document under the document's identity: every post gives a new
// one, even at the same moment with a document of the same length, which a post rewriting the
// day's row in place would otherwise leave unchanged.
TEST_P(StoreCases, EveryPostGivesANewDocumentIdentity) {
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  std::vector<DocumentIdentity> seen;
  for (const char *body : {"a1", "a2", "a3"}) {
    ASSERT_EQ(store.saveDocument(kEmail, body, {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
    const std::optional<StoredDocument> last = store.lastDocument(kEmail);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body, body);
    EXPECT_EQ(store.lastDocumentIdentity(kEmail), last->identity);
    for (const DocumentIdentity &earlier : seen)
      EXPECT_FALSE(earlier == last->identity) << body;
    seen.push_back(last->identity);
  }
}

// What a post keeps comes back as it was posted: every byte of the document, quotes, backslashes
// and bytes that are no UTF-8 included, each figure to its last bit, and a company whose address
// holds what a statement's text would have to escape.
TEST_P(StoreCases, APostKeepsItsBytesAndFiguresExactly) {
  QByteArray everyByte;
  for (int byte = 0; byte < 256; ++byte)
    everyByte.append(char(byte));
  struct Case {
    QString email;
    QByteArray document;
    Headline headline;
  };
  const std::vector<Case> cases{
      {kEmail, everyByte + everyByte, {0.1, -1.0 / 3.0}},
      {QStringLiteral("o'brien\\\"ç@x.com"), R"({"a": "'\\'", "b": "\"; --"})", {1e300, 4.9e-324}},
      {QStringLiteral("vazia@x.com"), QByteArray(""), {std::nullopt, 123456789.125}},
      {QStringLiteral("zero@x.com"), QByteArray(1, '\0'), {-2.5, std::nullopt}},
  };
  FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  for (const Case &c : cases) {
    registerWithoutKey(store, c.email);
    clock.set(clock.now().addSecs(60));
    ASSERT_EQ(store.saveDocument(c.email, c.document, c.headline, kNoKey), DocumentOutcome::Stored)
        << c.email.toStdString();
    const std::optional<StoredDocument> last = store.lastDocument(c.email);
    ASSERT_TRUE(last) << c.email.toStdString();
    EXPECT_EQ(last->body, c.document) << c.email.toStdString();
    const std::optional<Headline> kept = store.headlineAt(c.email, clock.now());
    ASSERT_TRUE(kept) << c.email.toStdString();
    for (const auto &[posted, read] : {std::pair{c.headline.daySales, kept->daySales},
                                       std::pair{c.headline.dayProfit, kept->dayProfit}}) {
      ASSERT_EQ(posted.has_value(), read.has_value()) << c.email.toStdString();
      if (posted) {
        EXPECT_EQ(std::bit_cast<quint64>(*posted), std::bit_cast<quint64>(*read))
            << c.email.toStdString() << ": " << *posted << " read as " << *read;
      }
    }
  }
}

// A post the server fails after the document was written (here its headline's insert) keeps
// nothing of it: the previous document stays, and the next post is stored.
TEST(CompanyStore, AMariadbPostFailingHalfWayKeepsNothingOfIt) {
  const test::ScratchStore scratch{StoreLocation::Kind::MariaDB};
  if (!scratch.missing().isEmpty())
    PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
  const StoreDatabase database(scratch.location());
  FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  ASSERT_EQ(store.saveDocument(kEmail, "antes", {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  administer(database, "CREATE TRIGGER recusar_chegada BEFORE INSERT ON chegadas FOR EACH ROW"
                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'");
  clock.set(QDateTime(QDate(2025, 6, 2), QTime(9, 35)));
  EXPECT_THROW(store.saveDocument(kEmail, "metade", {2.0, 1.0}, kNoKey), StoreError);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "antes");
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 1);
  EXPECT_EQ(rows(database, "documentos"), 1);

  administer(database, "DROP TRIGGER recusar_chegada");
  ASSERT_EQ(store.saveDocument(kEmail, "depois", {3.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "depois");
  EXPECT_EQ(rows(database, "documentos"), 1);
}

// A MariaDB store whose company rows did not yet name the day's document and last headline gains
// them when a process opens it: the day's next post rewrites that document, and a post sent again
// is kept once.
TEST(CompanyStore, AMariadbStoreGainsTheDaysDocumentOnTheCompanyRow) {
  const test::ScratchStore scratch{StoreLocation::Kind::MariaDB};
  if (!scratch.missing().isEmpty())
    PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
  const QDate today(2025, 6, 2);
  FixedClock clock(QDateTime(today, QTime(9, 0)));
  {
    const StoreDatabase database(scratch.location());
    const auto storeEngine = openCompanyStore(database, clock);
    CompanyStore &store = *storeEngine;
    registerWithoutKey(store);
    ASSERT_EQ(store.saveDocument(kEmail, "antes", {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
    clock.set(QDateTime(today, QTime(9, 10)));
    ASSERT_EQ(store.saveDocument(kEmail, "manha", {2.0, 1.0}, kNoKey), DocumentOutcome::Stored);
    for (const char *statement : {"ALTER TABLE empresas DROP COLUMN documento_do_dia,"
                                  " DROP COLUMN ultima_chegada",
                                  "DELETE FROM versao_esquema WHERE versao > 11"})
      administer(database, statement);
  }
  const StoreDatabase reopened(scratch.location());
  const auto storeEngine = openCompanyStore(reopened, clock);
  CompanyStore &store = *storeEngine;
  clock.set(QDateTime(today, QTime(9, 15)));
  ASSERT_EQ(store.saveDocument(kEmail, "manha", {2.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 2) << "the post sent again, kept once";
  clock.set(QDateTime(today, QTime(9, 30)));
  ASSERT_EQ(store.saveDocument(kEmail, "tarde", {3.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "tarde");
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 3);
  EXPECT_EQ(rows(reopened, "documentos"), 1) << "the day's document, rewritten";
}

// Many posts a day: each day's sales are still those of its last post, today's included.
TEST_P(StoreCases, DailySalesAreTheLastPostOfEachDay) {
  FixedClock clock(QDateTime(QDate(2025, 6, 1), QTime(8, 0)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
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

// A fill reads back as the posts it holds, for every company, and a post after it counts the
// filled day's headlines; a second fill on the same connection finds no table of the first.
TEST_P(StoreCases, AFillReadsAsThePostsItHolds) {
  const QDate day(2025, 6, 2);
  FixedClock clock(QDateTime(day, QTime(12, 0)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store, "antes@x.com");
  Registration filled = registration("Cheia", "h2");
  filled.receivedAt = QDateTime(day.addDays(-5), QTime(9, 0));
  const auto post = [](const QDate &on, int hour, double sales,
                       std::optional<QByteArray> document = std::nullopt) {
    return FilledPost{QDateTime(on, QTime(hour, 0)), on, {sales, 1.0}, std::move(document)};
  };
  store.fill({{filled},
              {post(day.addDays(-1), 9, 10.0), post(day.addDays(-1), 18, 20.0, "ontem"),
               post(day, 9, 30.0), post(day, 11, 40.0, "hoje")}});
  store.fill({{}, {}});
  for (const QString &email : {kEmail, QStringLiteral("antes@x.com")}) {
    SCOPED_TRACE(email.toStdString());
    EXPECT_EQ(store.lastDocument(email)->body, "hoje");
    const QList<DaySales> sales = store.dailySales(email);
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales[0].day, day.addDays(-1));
    EXPECT_EQ(sales[0].amount, 20.0);
    EXPECT_EQ(sales[1].amount, 40.0);
    EXPECT_EQ(store.arrivals(email, 10).size(), 4);
    EXPECT_EQ(store.headlineAt(email, QDateTime(day, QTime(10, 0)))->daySales, 30.0);
  }
  const std::optional<Account> account = store.account(kEmail);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->passwordHash, "h2");
  EXPECT_FALSE(account->initialPassword) << "its owner chose it";
  EXPECT_EQ(store.registration(kEmail)->fantasia, "Cheia");
  EXPECT_EQ(store.documentAges().size(), 2) << "each company has its label";
  ASSERT_EQ(store.saveDocument(kEmail, "depois", {50.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  EXPECT_EQ(store.arrivals(kEmail, 10).size(), 5);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "depois");
  EXPECT_EQ(rows(*database, "documentos"), 4);
}

// A day is the shop's: a post at 21:30 in São Paulo, already the next day in UTC, is stored under
// the shop's day, and the headline of a day is read as it stood by an hour.
TEST_P(StoreCases, DaysAreTheShopsAndHeadlinesAreReadByTheHour) {
  const QTimeZone shop("America/Sao_Paulo");
  FixedClock server(QDateTime(QDate(2026, 12, 9), QTime(12, 0), QTimeZone::utc()));
  const ShopClock clock(server, shop);
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  const auto postAt = [&](const QDateTime &at, double sales) {
    server.set(at.toUTC());
    ASSERT_EQ(store.saveDocument(kEmail, "{}", {sales, sales / 4}, kNoKey),
              DocumentOutcome::Stored);
  };
  const QDate day(2026, 12, 9);
  postAt(QDateTime(day, QTime(9, 0), shop), 100);
  postAt(QDateTime(day, QTime(14, 0), shop), 400);
  postAt(QDateTime(day, QTime(21, 30), shop), 900);
  EXPECT_EQ(clock.now().date(), day) << "already the 10th in UTC";
  ASSERT_EQ(store.dailySales(kEmail).size(), 1);
  EXPECT_EQ(store.dailySales(kEmail).front().day, day);
  EXPECT_EQ(store.dailySales(kEmail).front().amount, 900);

  struct Case {
    QTime at;
    std::optional<double> sales;
  };
  for (const Case &c :
       {Case{QTime(8, 59), std::nullopt}, Case{QTime(9, 0), 100.0}, Case{QTime(13, 59), 100.0},
        Case{QTime(14, 30), 400.0}, Case{QTime(23, 59), 900.0}}) {
    SCOPED_TRACE(c.at.toString().toStdString());
    const std::optional<Headline> headline = store.headlineAt(kEmail, QDateTime(day, c.at, shop));
    ASSERT_EQ(headline.has_value(), c.sales.has_value());
    if (headline) {
      EXPECT_EQ(headline->daySales, c.sales);
      EXPECT_EQ(headline->dayProfit, *c.sales / 4);
    }
  }
  EXPECT_FALSE(store.headlineAt(kEmail, QDateTime(day.addDays(1), QTime(12, 0), shop)));
}

// A connection keeps its statements between requests, but no read stays open in them: another
// process can still fold the whole log back into the SQLite file, which a reader left open forbids.
TEST(CompanyStore, KeptStatementsLeaveNoReadOpen) {
  QTemporaryDir dir;
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const StoreDatabase database(StoreLocation::sqlite(dir.path()));
  const auto storeEngine = openCompanyStore(database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  for (int post = 0; post < 3; ++post)
    ASSERT_EQ(store.saveDocument(kEmail, "{}", {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  ASSERT_TRUE(store.account(kEmail));
  ASSERT_TRUE(store.registration(kEmail));
  ASSERT_TRUE(store.lastDocumentIdentity(kEmail));
  ASSERT_EQ(store.arrivals(kEmail, 1).size(), 1);
  ASSERT_TRUE(store.headlineAt(kEmail, clock.now()));
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "outro-processo");
    other.setDatabaseName(QDir(dir.path()).filePath("painel.sqlite"));
    ASSERT_TRUE(other.open());
    QSqlQuery checkpoint(other);
    ASSERT_TRUE(checkpoint.exec("PRAGMA wal_checkpoint(TRUNCATE)") && checkpoint.next());
    EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "the checkpoint met a reader";
  }
  QSqlDatabase::removeDatabase("outro-processo");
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
  const StoreDatabase database(StoreLocation::sqlite(dir.path()));
  const auto storeEngine = openCompanyStore(database, clock);
  CompanyStore &store = *storeEngine;
  const std::optional<Account> account = store.account(kEmail);
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->registered);
  EXPECT_TRUE(account->keyDigest.isEmpty());
  EXPECT_FALSE(account->initialPassword);
  EXPECT_EQ(store.lastDocument(kEmail)->body, "antigo");
  EXPECT_EQ(store.dailySales(kEmail).size(), 1);
  EXPECT_EQ(store.saveDocument(kEmail, "novo", {}, kNoKey), DocumentOutcome::Stored);
}

TEST_P(StoreCases, ARegistrationNeedsTheCurrentHashOnceThePasswordWasChanged) {
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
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

// Two processes opening a new database at once make its tables once.
TEST_P(StoreCases, TwoProcessesOpeningAtOnceMakeTheSchemaOnce) {
  const test::ScratchStore fresh{GetParam()};
  ASSERT_TRUE(fresh.missing().isEmpty());
  std::vector<std::thread> processes;
  std::atomic<int> opened = 0;
  for (int i = 0; i < 2; ++i)
    processes.emplace_back([&] {
      const StoreDatabase opening(fresh.location());
      ++opened;
    });
  for (std::thread &process : processes)
    process.join();
  EXPECT_EQ(opened, 2);
  const StoreDatabase reopened(fresh.location());
  // Each step once.
  EXPECT_EQ(rows(reopened, "versao_esquema"), stepCount(GetParam()));
  EXPECT_EQ(rows(reopened, "sessoes"), 0);
}

// Two processes posting for one company at once: every post is counted and the document kept is
// one of them, whole.
TEST_P(StoreCases, PostsFromTwoProcessesAtOnceLeaveOneWholeDocument) {
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const StoreDatabase other(scratch.location());
  const std::unique_ptr<CompanyStore> stores[] = {openCompanyStore(*database, clock),
                                                  openCompanyStore(other, clock)};
  registerWithoutKey(*stores[0]);
  constexpr int kPosts = 15;
  const auto body = [](int process, int post) {
    return QByteArray(256 * 1024, char('a' + process)) + QByteArray::number(post);
  };
  std::vector<std::thread> processes;
  std::atomic<int> stored = 0;
  for (int process = 0; process < 2; ++process)
    processes.emplace_back([&, process] {
      for (int post = 0; post < kPosts; ++post)
        stored += stores[process]->saveDocument(kEmail, body(process, post), {1.0, 1.0}, kNoKey) ==
                  DocumentOutcome::Stored;
    });
  for (std::thread &process : processes)
    process.join();
  EXPECT_EQ(stored, 2 * kPosts);
  EXPECT_EQ(stores[1]->arrivals(kEmail, 100).size(), 2 * kPosts);
  EXPECT_EQ(rows(*database, "documentos"), 1);
  const QByteArray kept = stores[1]->lastDocument(kEmail)->body;
  const int process = kept.front() - 'a';
  ASSERT_TRUE(process == 0 || process == 1);
  EXPECT_EQ(kept, body(process, kPosts - 1)) << "the last post of the process that wrote last";
}

// Many companies posting at once through two processes: every post is stored. A post's pruning
// bounded by id alone walked the primary key through other companies' rows, and posts deadlocked.
TEST_P(StoreCases, PostsForManyCompaniesAtOnceAreAllStored) {
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const StoreDatabase other(scratch.location());
  const std::unique_ptr<CompanyStore> stores[] = {openCompanyStore(*database, clock),
                                                  openCompanyStore(other, clock)};
  constexpr int kCompanies = 12;
  constexpr int kPosts = 25;
  const auto email = [](int company) { return QStringLiteral("loja%1@x.com").arg(company); };
  for (int company = 0; company < kCompanies; ++company)
    registerWithoutKey(*stores[0], email(company));
  std::vector<std::thread> shops;
  std::atomic<int> stored = 0;
  for (int company = 0; company < kCompanies; ++company)
    shops.emplace_back([&, company] {
      for (int post = 0; post < kPosts; ++post)
        stored += stores[company % 2]->saveDocument(email(company), QByteArray(6000, 'x'),
                                                    {1.0, 1.0}, kNoKey) == DocumentOutcome::Stored;
    });
  for (std::thread &shop : shops)
    shop.join();
  EXPECT_EQ(stored, kCompanies * kPosts);
  EXPECT_EQ(rows(*database, "documentos"), kCompanies);
}

// A session opened through one process is found through another; a password change through
// either ends the e-mail's other sessions in the same write; the store keeps no token a cookie
// could carry.
TEST_P(StoreCases, SessionsAreSharedByEveryProcess) {
  FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const StoreDatabase other(scratch.location());
  const auto storeEngine = openCompanyStore(other, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  const auto hereEngine = openCompanyStore(*database, clock);
  Sessions here(*hereEngine, clock);
  Sessions there(store, clock);
  const QString first = here.open(kEmail, true);
  const QString second = there.open(kEmail, true);
  const QString elsewhere = here.open(QStringLiteral("outra@x.com"), false);
  ASSERT_TRUE(there.find(first));
  EXPECT_EQ(there.find(first)->email, kEmail);
  EXPECT_TRUE(there.find(first)->mustChangePassword);
  EXPECT_FALSE(there.find(QStringLiteral("inventado")));
  EXPECT_EQ(rows(*database, "sessoes WHERE token = '" + first + "'"), 0);

  EXPECT_FALSE(store.changePassword(kEmail, "errada", "h2", second));
  EXPECT_TRUE(here.find(first)) << "no change, no session ended";
  ASSERT_TRUE(store.changePassword(kEmail, "h1", "h2", second));
  EXPECT_FALSE(here.find(first)) << "ended by the change";
  ASSERT_TRUE(here.find(second));
  EXPECT_FALSE(here.find(second)->mustChangePassword);
  EXPECT_TRUE(here.find(elsewhere)) << "another e-mail's session stays";
  here.close(second);
  EXPECT_FALSE(there.find(second));
  clock.set(clock.now().addSecs(13 * 3600));
  EXPECT_FALSE(there.find(elsewhere)) << "expired";
}

// The page's one read gives what the separate reads give: the session, its company's account and
// registration and its newest document; a session of an e-mail without a company has none of
// them, and an unknown or expired session gives nothing.
TEST_P(StoreCases, APageStateIsWhatTheSeparateReadsGive) {
  FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  const auto storeEngine = openCompanyStore(*database, clock);
  CompanyStore &store = *storeEngine;
  registerWithoutKey(store);
  Sessions sessions(store, clock);
  const QString owner = sessions.open(kEmail, false);
  const QString stranger = sessions.open(QStringLiteral("outra@x.com"), true);
  const auto sameAsTheReads = [&](const char *when) {
    SCOPED_TRACE(when);
    const std::optional<PageState> state = store.pageState(owner, clock.now());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->session.email, kEmail);
    EXPECT_FALSE(state->session.mustChangePassword);
    const std::optional<Account> account = store.account(kEmail);
    ASSERT_TRUE(state->account && account);
    EXPECT_EQ(state->account->keyDigest, account->keyDigest);
    EXPECT_EQ(state->account->newInstallationUntil, account->newInstallationUntil);
    EXPECT_EQ(state->account->initialPassword, account->initialPassword);
    const std::optional<Registration> registration = store.registration(kEmail);
    ASSERT_TRUE(state->registration && registration);
    EXPECT_EQ(state->registration->fantasia, registration->fantasia);
    EXPECT_EQ(state->registration->cnpj, registration->cnpj);
    EXPECT_EQ(state->registration->receivedAt, registration->receivedAt);
    EXPECT_EQ(state->document, store.lastDocumentIdentity(kEmail));
  };
  sameAsTheReads("before any document");
  ASSERT_EQ(store.saveDocument(kEmail, "a1", {1.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  ASSERT_EQ(store.saveDocument(kEmail, "a22", {2.0, 1.0}, kNoKey), DocumentOutcome::Stored);
  store.openNewInstallation(kEmail, clock.now().addSecs(900));
  sameAsTheReads("after two documents and a new-installation window");
  EXPECT_TRUE(store.pageState(owner, clock.now())->document);

  const std::optional<PageState> strangers = store.pageState(stranger, clock.now());
  ASSERT_TRUE(strangers);
  EXPECT_TRUE(strangers->session.mustChangePassword);
  EXPECT_FALSE(strangers->account || strangers->registration || strangers->document);
  EXPECT_FALSE(store.pageState(QStringLiteral("inventado"), clock.now()));
  EXPECT_FALSE(store.pageState(owner, clock.now().addSecs(13 * 3600))) << "expired";
}

// Wrong guesses counted through one process slow the next through another: the wait per address
// and per e-mail, which holds every address, one check of an e-mail at a time, and the owner's
// trusted browser held only by its own address's wait.
TEST_P(StoreCases, LoginWaitsCountAcrossProcesses) {
  const QDateTime start(QDate(2025, 6, 2), QTime(9, 30));
  FixedClock clock(start);
  const StoreDatabase other(scratch.location());
  const std::unique_ptr<CompanyStore> stores[] = {openCompanyStore(*database, clock),
                                                  openCompanyStore(other, clock)};
  const LoginThrottle throttles[] = {{*stores[0], clock}, {*stores[1], clock}};
  using Taken = std::variant<std::shared_ptr<LoginTicket>, std::chrono::milliseconds>;
  const auto take = [&](int process, const char *address, bool trusted = false) {
    return throttles[process].take(kEmail, address, trusted);
  };
  const auto waited = [](const Taken &taken) {
    const auto *wait = std::get_if<std::chrono::milliseconds>(&taken);
    return wait ? wait->count() : 0;
  };
  const auto guess = [&](int process, const char *address, bool right, bool trusted = false) {
    const Taken taken = take(process, address, trusted);
    ASSERT_EQ(waited(taken), 0) << address;
    std::get<std::shared_ptr<LoginTicket>>(taken)->finish(right);
  };
  guess(0, "10.0.0.1", false);
  EXPECT_EQ(waited(take(1, "10.0.0.1")), 1000) << "the guesser waits on the other process";
  EXPECT_EQ(waited(take(1, "10.0.0.2")), 1000) << "a fresh address waits for the e-mail too";
  {
    const Taken checking = take(1, "10.0.0.2", true);
    ASSERT_EQ(waited(checking), 0) << "a trusted browser is not held by the e-mail's wait";
    EXPECT_EQ(waited(take(0, "10.0.0.3")), 2000) << "the e-mail's wait, doubled by the check";
    clock.set(start.addSecs(3));
    EXPECT_EQ(waited(take(0, "10.0.0.9")), 1000) << "one check of an e-mail at a time";
  }
  guess(0, "10.0.0.3", false);
  EXPECT_EQ(waited(take(1, "10.0.0.3", true)), 1000)
      << "a trusted browser still waits for its own address";
  EXPECT_EQ(waited(take(1, "10.0.0.4")), 4000) << "doubled again";
  guess(1, "10.0.0.5", true, true);
  EXPECT_EQ(waited(take(0, "10.0.0.3")), 1000) << "the address's own wait outlives a success";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCases,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return test::storeKindName(info.param); });

} // namespace
} // namespace pontelo::service

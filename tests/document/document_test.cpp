/*
 * Tests GerarJSON by filling a database, running it with chosen options and a fixed clock, and
 * checking the returned text, the log and the transaction state. Successful runs are mostly
 * compared with a stored fixture and parsed as JSON. Failing runs must return an empty string and
 * log the cause. The databases are declared before the queries on them, so that each query is
 * destroyed before its connection goes away.
 */
#include "common/log.h"
#include "common/query.h"
#include "server_db.h"
#include "settings/options.h"
#include "small_shop.h"
#include "support/local_db.h"
#include "support/missing_service.h"
#include "support/sql_text.h"
#include "support/statement_taps.h"
#include "sync/document.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// Pins the current day and time, so that fixtures and log stamps stay constant. Rows dated
// 2024-02-29 fall on the current day, while rows dated 2024-03-05 lie in the month after it.
const QDateTime leapDay(QDate(2024, 2, 29), QTime(14, 30, 0));

// Fixtures hold the one-line document broken into lines for reading; the breaks are not part of it.
QString fixture(const QString &name) {
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/") + name);
  // A non-fatal check, because the function has to return a value. If the file does not open, the
  // test is already marked failed and the comparison goes on against an empty string.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).remove(u'\n');
}

// Filled by position at the call sites, so swapping the two fields would silently change what
// {true, false} means.
struct Sources {
  bool vendas;
  bool nfe;
};

Options optionsWith(Sources sources) {
  Options options;
  options.set(option::SincVendas, sources.vendas);
  options.set(option::SincNFe, sources.nfe);
  return options;
}

// Compared as text so that a mismatch prints readably.
void expectDocument(const QString &document, const QString &fixtureName) {
  EXPECT_EQ(document.toStdString(), fixture(fixtureName).toStdString());
}

// The document reads in a transaction of its own and never leaves it open.
bool transactionLeftOpen(QSqlDatabase &db) {
  // The driver refuses to begin a transaction while one is already open on the connection, so a
  // failed begin is read as one left over. When the begin succeeds, the probe rolls its own
  // transaction back and leaves the connection as it found it.
  if (!db.transaction())
    return true;
  db.rollback();
  return false;
}

void expectValidJson(const QString &document) {
  const QByteArray bytes = document.toUtf8();
  QStringDecoder utf8(QStringDecoder::Utf8);
  // hasError reports on what has been decoded so far, so the decode has to run before the check.
  const QString decoded = utf8.decode(bytes);
  EXPECT_FALSE(utf8.hasError());
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_TRUE(parsed.isObject());
  // The JSON parser accepts line breaks between tokens, so the one-line rule needs a check of its
  // own.
  EXPECT_FALSE(document.contains(u'\n'));
}

TEST(Document, EmptyDatabaseIsCompleteAndParses) {
  test::LocalDb local;
  Query qryAux(local.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;

  const QString document = GerarJSON(qryAux, local.db(), options, clock, log);

  expectDocument(document, QStringLiteral("empty_both.txt"));
  expectValidJson(document);
  EXPECT_TRUE(log.lines().isEmpty());
  // The caller's query is used as a work query and must come back closed.
  EXPECT_FALSE(qryAux.isOpen());
  EXPECT_FALSE(transactionLeftOpen(local.db()));
}

// A transaction the caller holds stays the caller's: the document neither commits nor ends it.
TEST(Document, RunsInsideTheCallersTransaction) {
  test::LocalDb local;
  Query qryAux(local.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;
  ASSERT_TRUE(local.db().transaction());
  // The row stays uncommitted, so the document can show 5.00 only if it reads within this same
  // transaction.
  QSqlQuery(local.db())
      .exec(QStringLiteral(
          "insert into caixa (codigo, entrada, saida, emissao) values (1, 5, 0, '2024-02-29')"));

  const QString document = GerarJSON(qryAux, local.db(), options, clock, log);

  EXPECT_TRUE(document.contains(QStringLiteral("\"EntradaAtual\": 5.00, ")));
  // The rollback succeeds only if the caller's transaction is still open. The count of 0
  // afterwards shows that the inserted row was not committed along the way.
  EXPECT_TRUE(local.db().rollback());
  Query check(local.db());
  check.setSql(QStringLiteral("select count(*) from caixa"));
  check.open();
  EXPECT_EQ(check.asInteger(0), 0);
}

struct SmallShopCase {
  const char *fixture;
  Sources sources;
};

class SmallShop : public ::testing::TestWithParam<SmallShopCase> {};

// The same rows are used for each combination of the two options, so differences between the
// fixtures come from the options alone.
TEST_P(SmallShop, DocumentMatchesByteForByte) {
  test::LocalDb local;
  local.exec(test::smallShopRows());
  Query qryAux(local.db());
  const Options options = optionsWith(GetParam().sources);
  const FixedClock clock(leapDay);
  MemoryLog log;

  const QString document = GerarJSON(qryAux, local.db(), options, clock, log);

  expectDocument(document, QLatin1StringView(GetParam().fixture));
  expectValidJson(document);
  EXPECT_TRUE(log.lines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    OptionCombinations, SmallShop,
    ::testing::Values(SmallShopCase{"small_both.txt", {true, true}},
                      SmallShopCase{"small_sales.txt", {true, false}},
                      SmallShopCase{"small_nfe.txt", {false, true}},
                      SmallShopCase{"small_none.txt", {false, false}}),
    [](const auto &info) {
      // GoogleTest rejects a dot in a parameter name, so the extension is cut: "small_both.txt"
      // becomes "small_both".
      return QString::fromLatin1(info.param.fixture).section(u'.', 0, 0).toStdString();
    });

// A login and a product description carrying a double quote, a reverse solidus, a tab and
// accents, in every place the document shows them.
TEST(Document, AwkwardTextsAreEscaped) {
  const QString login = QStringLiteral("JO\"ÃO\\\tCAIXA");
  const QString produto = QStringLiteral("PÃO \"FRANCÊS\"\\\tKG");
  test::LocalDb local;
  // One user both opens the cash account and makes the sale, and the single product is the one
  // sold, so both texts reach all the places checked below.
  local.exec({
      "insert into usuarios (codigo, login) values (1, " + test::sqlQuoted(login) + ")",
      "insert into produto (codigo, descricao, pr_custo2) values (1, " + test::sqlQuoted(produto) +
          ", 4)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) values (1, 10.00, 'F', '2024-02-29', 1, 1, 1)",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (1, 1, 1, 1, 10.00, 0, 10.00, 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (1, 1, 10.00, 10.00, 'D', 'F')",
      "insert into contas (codigo, descricao, data_abertura, id_usuario, lote, tipo, situacao) "
      "values (1, 'CAIXA', '2024-02-29', 1, 1, 'S', 'A')",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (1, 1, 50.00, 0, '07:00:00', 1, 'ABERTURA DE CAIXA', 1)",
  });
  Query qryAux(local.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;

  const QString document = GerarJSON(qryAux, local.db(), options, clock, log);

  expectDocument(document, QStringLiteral("awkward_texts.txt"));
  expectValidJson(document);
  // The fixture pins the escaped form. Parsing the document back shows that the escapes also
  // decode to exactly the original texts.
  const QJsonObject root = QJsonDocument::fromJson(document.toUtf8()).object();
  EXPECT_EQ(root["caixasAbertos"][0]["usuario"].toString(), login);
  EXPECT_EQ(root["topProdutos"][0]["produto"].toString(), produto);
  EXPECT_EQ(root["lucrosPresumidos"]["relatorioVendas"]["vendasUsuarios"][0]["usuario"].toString(),
            login);
}

// A login column without a character set may hold bytes that are not UTF-8; the document is
// still valid UTF-8 and valid JSON.
TEST(Document, BytesThatAreNotUtf8StillGiveValidUtf8) {
  test::LocalDb local;
  local.exec({"drop table usuarios",
              "create table usuarios (codigo integer not null primary key, login varchar(30) "
              "character set none, ativo char(1) default 'S')"});
  // The bytes are J, O, S, C9 and 28. In UTF-8, C9 opens a two-byte sequence and 28 cannot
  // continue it, so the login is malformed after "JOS". The inserts go in a call of their own
  // because Firebird needs the new table committed before rows can use it.
  local.exec({"insert into usuarios (codigo, login) values (1, cast(x'4A4F53C928' as "
              "varchar(5) character set none))",
              "insert into contas (codigo, data_abertura, id_usuario, lote, tipo, situacao) "
              "values (1, '2024-02-29', 1, 1, 'S', 'A')"});
  Query qryAux(local.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;

  const QString document = GerarJSON(qryAux, local.db(), options, clock, log);

  // An empty document means that the run failed, and the log then holds the reason, so it is
  // printed with the assertion.
  ASSERT_FALSE(document.isEmpty()) << log.lines().join(u'\n').toStdString();
  expectValidJson(document);
  const QJsonObject root = QJsonDocument::fromJson(document.toUtf8()).object();
  // Only the readable prefix is checked; what replaces the malformed bytes is left open.
  EXPECT_TRUE(root["caixasAbertos"][0]["usuario"].toString().startsWith(u"JOS"));
}

struct FailureCase {
  const char *name;
  // Statements run before the document is made, to set up the failure.
  QStringList rows;
  // The cash statement that fails, counted from the first statement on the cash book.
  int failingCashStatement;
  // A fragment looked for inside the second log line, not the whole line.
  const char *databaseMessage;
};

class DocumentFailure : public ::testing::TestWithParam<FailureCase> {};

// A database error stops the document: nothing is returned, and the log holds exactly the
// failure line with its stamp and the database's message.
TEST_P(DocumentFailure, LeavesNoDocumentAndTwoLogLines) {
  test::LocalDb local;
  local.exec(GetParam().rows);
  Query qryAux(local.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;
  QStringList cashStatements;
  QString document;
  {
    // The tap lives only in this block, so it records the statements of the GerarJSON call and
    // none from the set-up or the later checks. The list it fills is declared outside and outlives
    // it.
    const test::LocalStatementTap tap(local.db(), [&](const QString &sql, const QVariantList &) {
      if (sql.contains(QStringLiteral(" from caixa cx ")))
        cashStatements << sql;
    });
    document = GerarJSON(qryAux, local.db(), options, clock, log);
  }

  EXPECT_TRUE(document.isEmpty());
  // Stops the test here on a wrong count, since the lines are indexed below.
  ASSERT_EQ(log.lines().size(), 2);
  EXPECT_EQ(log.lines()[0], QStringLiteral("Falha ao Criar JSON - 29/02/2024 14:30:00"));
  EXPECT_TRUE(log.lines()[1].contains(QLatin1StringView(GetParam().databaseMessage)))
      << log.lines()[1].toStdString();
  // The failing statement is counted too, so an equal count shows that no further cash statement
  // was sent after the error.
  EXPECT_EQ(cashStatements.size(), GetParam().failingCashStatement);
  qryAux.close();
  EXPECT_FALSE(transactionLeftOpen(local.db()));
}

// The overflow case relies on a sum kept in 64-bit hundredths: 9300 rows of 999,999,999,999,999
// come to about 9.30e18, above the limit of about 9.22e18. With 9223 rows the sum would still fit
// and the case would not fail.
INSTANTIATE_TEST_SUITE_P(
    CashFigures, DocumentFailure,
    ::testing::Values(
        FailureCase{"TableGone", {"drop table caixa"}, 1, "Table unknown - CAIXA"},
        // March's balance overflows the sum: January and February are already written.
        FailureCase{"OverflowInMarch",
                    {"execute block as declare i integer = 0; begin while (i < 9300) do begin "
                     "insert into caixa (codigo, entrada, saida, emissao) values (:i, "
                     "9999999999999.99, 0, '2024-03-05'); i = i + 1; end end"},
                    3,
                    "Integer overflow"}),
    [](const auto &info) { return std::string(info.param.name); });

// The same document over the Firebird server, through its own client connection.
TEST(DocumentOverServer, SmallShopMatches) {
  // Uses the same rows, options and fixture as the small_both case, so a mismatch seen only here
  // points to the server connection.
  test::ServerDb server;
  if (!server.available())
    PONTELO_MISSING_SERVICE("PONTELO_TEST_FIREBIRD is not set (run scripts/test.sh)");
  server.exec(test::smallShopRows());
  Query qryAux(server.db());
  const Options options = optionsWith({true, true});
  const FixedClock clock(leapDay);
  MemoryLog log;

  const QString document = GerarJSON(qryAux, server.db(), options, clock, log);

  expectDocument(document, QStringLiteral("small_both.txt"));
  EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
} // namespace pontelo

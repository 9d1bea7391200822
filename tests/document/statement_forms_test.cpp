/*
 * Records the SQL that one run of the document sends to a local database and then examines those
 * statements outside the program, through isql. A fixture function makes the database file and
 * returns the matching clock; the document runs on it once under a statement tap, and the
 * connection is dropped before isql is started on the same file. One suite prints each rewritten
 * statement next to its reference form and compares the output byte for byte. The other asks isql
 * for the explained plan of each statement over a period or over detail tables and looks for full
 * scans and for the date indexes. Both turn parameters into date literals first, since isql runs
 * plain script text.
 */
#include "common/error.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "settings/options.h"
#include "small_shop.h"
#include "support/demo_database.h"
#include "support/isql_script.h"
#include "support/local_db.h"
#include "support/reference_forms.h"
#include "support/statement_taps.h"
#include "sync/document.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pontelo {
namespace {

// The rows of the small shop are dated around this day. It is the last day of a month and exists
// only in leap years, so yesterday is 28/02 and tomorrow already belongs to March.
const QDateTime leapDay(QDate(2024, 2, 29), QTime(14, 30, 0));

// The text and its values are kept apart: the text alone is the key for finding a reference form
// and for skipping repeats, and the two are merged only when a script for isql is written.
struct Ran {
  QString sql;
  QVariantList parameters;
};

// Every statement of one document with both sources on, as the document runs it.
QList<Ran> documentStatements(const QSqlDatabase &db, const Clock &clock) {
  // Both sources have to be on, or the statements of the one left off would not run and so would
  // never be checked.
  Options options;
  options.set(option::SincVendas, true);
  options.set(option::SincNFe, true);
  MemoryLog log;
  Query qryAux(db);
  QList<Ran> ran;
  // The tap has to be alive while GerarJSON runs, so it is a named local and not a temporary. Its
  // callback writes to ran by reference; ran is declared earlier and therefore destroyed later
  // than the tap.
  const test::LocalStatementTap tap(db, [&](const QString &sql, const QVariantList &parameters) {
    ran.append(Ran{sql, parameters});
  });
  // An empty document counts as a failed run, and the log lines become the failure message.
  // ADD_FAILURE is used because the fatal assertions of GoogleTest need a function returning void;
  // the statements recorded up to that point are still returned.
  if (GerarJSON(qryAux, db, options, clock, log).isEmpty())
    ADD_FAILURE() << log.lines().join(u'\n').toStdString();
  return ran;
}

// Rows beyond the small shop's that only an inner join leaves out: lines of a product that is not
// registered, sales and notes of a user that is not, a sale without an operator.
QStringList oddRows() {
  // The small shop's users end at code 3 and its products at 7, so user 99 and product 999 match
  // nothing. Sales 901 and 902 and note 901 each pair a line of product 999 with a line of a
  // registered product: an inner join would drop one line and keep the other, which shows as a
  // changed sum and not just as a missing sale. Note 902 has only the unregistered product, and
  // sale 903 has a null user, which no equality can match.
  return {
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) values (901, 12.00, 'F', '2024-02-29', 10, 1, 99)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) values (902, 8.00, 'C', '2024-02-20', 20, 2, 2)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) values (903, 3.00, 'F', '2024-02-29', 10, 1, null)",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (901, 901, 999, 2, 3.00, 0, 6.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (902, 901, 3, 1, 6.00, 0.50, 5.50, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (903, 902, 999, 1, 8.00, 0, 8.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (904, 902, 1, 1, 5.00, 0, 5.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (905, 903, 2, 1, 3.00, 0, 3.00, 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (901, 901, 12.00, 12.00, 'D', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (902, 903, 3.00, 3.00, 'D', 'F')",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (901, 9.00, '2', '2024-02-29', 99)",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (902, 4.00, '3', '2024-02-10', 1)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (901, 901, 999, 1, 4.00, 0, 4.00)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (902, 901, 3, 1, 5.00, 0, 5.00)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (903, 902, 999, 1, 4.00, 0, 4.00)",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (901, 1, 7.00, 0, '14:00:00', 10, 'OUTRO', null)",
  };
}

// A database to run a document on, closed again before isql-fb opens the file.
struct Fixture {
  // Becomes part of the test's name, so it must be unique within a suite and made of letters,
  // digits and underscores.
  const char *name;
  // Makes the file and returns the clock of its "today".
  std::function<std::unique_ptr<Clock>(const QString &file)> make;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in its messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const Fixture &f, std::ostream *os) {
  *os << f.name;
}

// Creates the file, runs the rows over a connection of its own and leaves no connection behind. An
// error text from the creation is thrown, which ends the test before anything is run on a
// half-made file. The clock returned is fixed at leapDay, whatever the rows are.
std::unique_ptr<Clock> shopWith(const QString &file, const QStringList &rows) {
  const QString failure = test::createLocalDatabaseFile(file);
  if (!failure.isEmpty())
    throw Error(failure);
  // Qt keeps connections in one table for the whole process, keyed by name, so a fresh name keeps
  // this one from replacing another that is still in use.
  const QString connection = QUuid::createUuid().toString();
  {
    // The handle lives in a block of its own because removeDatabase expects no QSqlDatabase object
    // of that connection to remain; otherwise Qt warns and queries on it stop working.
    QSqlDatabase db = connectLocalDatabase(embeddedDatabase(file), connection);
    test::execAndCommit(db, rows);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return std::make_unique<FixedClock>(leapDay);
}

std::unique_ptr<Clock> smallShop(const QString &file) {
  return shopWith(file, test::smallShopRows() + oddRows());
}

// Only the schema: the optimizer has no sizes to weigh a join by.
std::unique_ptr<Clock> emptyShop(const QString &file) {
  return shopWith(file, {});
}

// The generator's small shop is dated from the real today.
std::unique_ptr<Clock> generatedShop(const QString &file) {
  // Like the creation of a local file, this reports failure as a text and success as an empty one,
  // so the text is turned into an exception here.
  const QString failure = test::makeDemoDatabase(file);
  if (!failure.isEmpty())
    throw Error(failure);
  return std::make_unique<SystemClock>();
}

// Opens the finished file again, runs the document on it once and returns the statements in the
// order they ran, repeats included. The list is declared outside the block so that it outlives the
// database handle, which must be gone before removeDatabase. When this returns, the connection is
// released and isql can work on the file.
QList<Ran> statementsOn(const QString &file, const Clock &clock) {
  const QString connection = QUuid::createUuid().toString();
  QList<Ran> ran;
  {
    const QSqlDatabase db = connectLocalDatabase(embeddedDatabase(file), connection);
    ran = documentStatements(db, clock);
  }
  QSqlDatabase::removeDatabase(connection);
  return ran;
}

class ReferenceForms : public ::testing::TestWithParam<Fixture> {};

// Each statement the document runs in a form of its own prints through isql-fb exactly what its
// reference form prints, headings and blanks included.
TEST_P(ReferenceForms, EveryRewrittenStatementPrintsWhatItsReferencePrints) {
  // The directory and the database file in it are deleted when the test ends, so it is declared
  // before everything that uses the file and each fixture starts from a new one.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shop.fdb"));
  const std::unique_ptr<Clock> clock = GetParam().make(file);
  const QList<Ran> ran = statementsOn(file, *clock);
  const test::ReferenceForms forms = test::ReferenceForms::load();

  // Two parallel lists: entry i of one is compared with entry i of the other, so both are appended
  // to together or not at all.
  QStringList rewritten, references;
  for (const Ran &r : ran)
    if (const QString reference = forms.referenceOf(r.sql); reference != r.sql) {
      // referenceOf gives back the same text when a statement has no other form, and such
      // statements are skipped, as they would only be compared with themselves. Both forms are
      // filled from the same recorded values, so any difference in output comes from the SQL.
      rewritten << test::withDateLiterals(r.sql, r.parameters);
      references << test::withDateLiterals(reference, r.parameters);
    }
  // Checks the opposite direction: each listed form must occur in some recorded statement, so an
  // entry whose statement has since changed is reported instead of being silently ignored. The
  // search is for a part of the text because a form need not be the whole statement.
  for (const test::ReferenceForms::Pair &pair : forms.pairs())
    EXPECT_TRUE(std::any_of(ran.begin(), ran.end(),
                            [&](const Ran &r) { return r.sql.contains(pair.form); }))
        << "a form the document no longer runs: " << pair.form.toStdString();
  // With two empty lists all comparisons below would hold without testing anything.
  ASSERT_FALSE(rewritten.isEmpty());

  // The markers in the script let its single output be cut into one piece per statement. Both
  // lists run against the same file, so they see the same rows.
  const QList<QByteArray> got =
      test::outputPieces(test::runIsql(file, test::markedScript(rewritten)));
  const QList<QByteArray> expected =
      test::outputPieces(test::runIsql(file, test::markedScript(references)));
  // The sizes are settled before indexing. If one statement printed no piece of its own, the later
  // pieces would shift and be compared with the wrong partners, or be read past the end of the
  // list.
  ASSERT_EQ(got.size(), rewritten.size());
  ASSERT_EQ(expected.size(), references.size());
  for (qsizetype i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].toStdString(), expected[i].toStdString())
        << rewritten[i].toStdString() << "\nstands for\n"
        << references[i].toStdString();
}

// The empty shop is used only by the plan suite below; here the fixtures hold rows, so there is
// output whose values can differ.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceForms,
                         ::testing::Values(Fixture{"SmallShopWithOddRows", smallShop},
                                           Fixture{"GeneratedSmallShop", generatedShop}),
                         [](const auto &info) { return std::string(info.param.name); });

// The date column each dated table is read by.
const QMap<QString, QString> dateColumns = {
    {QStringLiteral("VENDAS_MASTER"), QStringLiteral("DATA_EMISSAO")},
    {QStringLiteral("NFE_MASTER"), QStringLiteral("DATA_EMISSAO")},
    {QStringLiteral("NFCE_MASTER"), QStringLiteral("DATA_EMISSAO")},
    {QStringLiteral("CAIXA"), QStringLiteral("EMISSAO")},
    {QStringLiteral("CRECEBER"), QStringLiteral("DTVENCIMENTO")},
    {QStringLiteral("CPAGAR"), QStringLiteral("DTVENCIMENTO")},
};

// These tables are missing from dateColumns: a statement that reads them has to arrive by another
// index, so they are checked only for full scans, even when the statement has no parameters.
const QStringList detailTables = {QStringLiteral("VENDAS_DETALHE"), QStringLiteral("VENDAS_FPG"),
                                  QStringLiteral("NFE_DETALHE")};

// Runs one query, given without its closing semicolon, and returns the printed values as text.
// Headings are off and outer blanks trimmed, so a single count comes back as just "0"; no row
// gives an empty string, and several rows stay separated by whitespace for the caller to split.
QString scalar(const QString &file, const QString &sql) {
  return QString::fromUtf8(test::runIsql(file, "SET HEADING OFF;\n" + sql.toUtf8() + ";\n"))
      .trimmed();
}

// The names of the indexes that begin with each table's date column, whatever the shop named them.
QMap<QString, QStringList> dateIndexes(const QString &file) {
  // Table and column names are compared in capitals because Firebird stores unquoted names that
  // way. Position 0 is the first segment: an index that has the date only as a later column cannot
  // serve a range of dates by itself and is left out. Empty parts are skipped so that a table
  // without such an index gets an empty list and not a list holding one empty name, which the
  // caller's check relies on.
  QMap<QString, QStringList> indexes;
  for (auto it = dateColumns.begin(); it != dateColumns.end(); ++it)
    indexes[it.key()] =
        scalar(file, QStringLiteral("select trim(i.rdb$index_name) from rdb$indices i join "
                                    "rdb$index_segments s on s.rdb$index_name=i.rdb$index_name "
                                    "where i.rdb$relation_name='%1' and s.rdb$field_name='%2' "
                                    "and s.rdb$field_position=0")
                         .arg(it.key(), it.value()))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return indexes;
}

// PLANONLY prepares the statement without running it, and EXPLAIN prints the detailed plan, whose
// wording ("Full Scan", "Index ... Range Scan") is what the test searches for.
QString explainedPlan(const QString &file, const Ran &r) {
  return QString::fromUtf8(
      test::runIsql(file, "SET PLANONLY ON;\nSET EXPLAIN ON;\n" +
                              test::withDateLiterals(r.sql, r.parameters).toUtf8() + ";\n"));
}

// Matches the table name as a whole word in either case. The underscore counts as a word
// character, so fk_caixa is not taken for a mention of CAIXA.
bool reads(const QString &sql, const QString &table) {
  return QRegularExpression(QStringLiteral("\\b%1\\b").arg(table.toLower()),
                            QRegularExpression::CaseInsensitiveOption)
      .match(sql)
      .hasMatch();
}

class StatementPlans : public ::testing::TestWithParam<Fixture> {};

// On a database whose indexes were made on empty tables and never recomputed, as a shop's often
// are, every statement over a period reads it through the date index of its table, and no
// statement reads the lines, payments or note lines whole. (Written as inner joins, the statements
// over lines and payments read them whole on the empty database here, as on a large one.)
TEST_P(StatementPlans, ReadThePeriodThroughTheDateIndexWhileStatisticsAreZero) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shop.fdb"));
  const std::unique_ptr<Clock> clock = GetParam().make(file);
  // Confirms the premise of the test: no user index has had its statistics computed, even after
  // rows were inserted. The system flag can be null, hence the coalesce. Had the statistics been
  // recomputed, the optimizer could choose other plans and the result would say nothing about this
  // situation.
  ASSERT_EQ(scalar(file, QStringLiteral("select count(*) from rdb$indices where "
                                        "coalesce(rdb$system_flag, 0)=0 and rdb$statistics<>0")),
            QStringLiteral("0"));
  // A table without a date index stops the test here, with the table's name, instead of failing
  // later once for each statement that reads it.
  const QMap<QString, QStringList> indexes = dateIndexes(file);
  for (auto it = indexes.begin(); it != indexes.end(); ++it)
    ASSERT_FALSE(it.value().isEmpty()) << it.key().toStdString();

  // A statement can run several times with different dates, but its text is judged once, with the
  // values of its first run.
  QSet<QString> seen;
  int checked = 0;
  for (const Ran &r : statementsOn(file, *clock)) {
    // Any parameter at all is taken to mean that the statement covers a period.
    const bool dated = !r.parameters.isEmpty();
    const bool readsDetail = std::any_of(detailTables.begin(), detailTables.end(),
                                         [&](const QString &t) { return reads(r.sql, t); });
    if ((!dated && !readsDetail) || seen.contains(r.sql))
      continue;
    seen.insert(r.sql);
    ++checked;
    const QString plan = explainedPlan(file, r);
    SCOPED_TRACE(r.sql.toStdString() + "\n" + plan.toStdString());
    // This covers the whole plan, so a joined table read in full, such as products or users, fails
    // it as well as the dated table itself.
    EXPECT_FALSE(plan.contains(QStringLiteral("Full Scan")));
    if (!dated)
      continue;
    // A statement may mention several dated tables, and each of them needs its own index scan in
    // the plan.
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
      if (!reads(r.sql, it.key()))
        continue;
      // One matching index is enough, since a table may have more than one that begins with the
      // date. The quotes belong to the search text: without them an index named A1 would also be
      // found inside XA1.
      const bool throughDateIndex =
          std::any_of(it.value().begin(), it.value().end(), [&](const QString &index) {
            return plan.contains(QStringLiteral("Index \"%1\" Range Scan").arg(index));
          });
      EXPECT_TRUE(throughDateIndex) << "no date index of " << it.key().toStdString();
    }
  }
  // Fails if the filter above let no statement through, which would otherwise pass as success.
  EXPECT_GT(checked, 0);
}

// One fixture has no rows and the other has some, but in both the indexes were made while the
// tables were empty, which the first assertion of the test verifies.
INSTANTIATE_TEST_SUITE_P(Fixtures, StatementPlans,
                         ::testing::Values(Fixture{"EmptyShop", emptyShop},
                                           Fixture{"SmallShopWithOddRows", smallShop}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace pontelo

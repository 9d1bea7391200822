/*
 * Makes the mirror jobs fail against a real app database and checks two things: what the log says
 * and which app rows survive. The first group spoils the connection for all nine jobs, the second
 * damages one table for one job, and the last tests stop a job part way through its rows. Tests
 * take their snapshots through AppDb, which still reaches the server when run.conexaoApp cannot.
 * The expected outcome differs by job: vendas, forma, pagar and receber keep their old rows whole,
 * while the stock and ledger jobs keep what they wrote before the error.
 */
#include "mirror_run.h"
#include "shop_rows.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Product 2's quantity is large on purpose: 123456 does not fit the narrowed column of the
// part-way stock test, while 5 and 7 do.
const QStringList productRows{"insert into produto (codigo, qtd_atual) values (1, 5)",
                              "insert into produto (codigo, qtd_atual) values (2, 123456)",
                              "insert into produto (codigo, qtd_atual) values (3, 7)"};

// Rows the app holds before the jobs run; no job may lose them on a failure.
const QStringList appRows{
    "INSERT INTO vendas VALUES (1, 9.99, '2025-04-01', 'N'), (3, 1, '2025-04-14', 'N')",
    "INSERT INTO forma (descricao, valor) VALUES ('Pix', 12), ('Cheque', 3)",
    "INSERT INTO pagar VALUES (1, 1, 'Nº 1 antiga', 'A'), (12, 0, 'Nº 12 antiga', 'A')",
    "INSERT INTO receber VALUES (2, 2, 'Nº 2 antiga', 'A')",
    "INSERT INTO ficha_cliente (codigo, historico, valor, fkvenda) VALUES (9, 'antiga', 3, 345)",
    "INSERT INTO tec_products (id, code, name, quantity) VALUES (1, 'P1', 'Arroz', 1), "
    "(2, 'P2', 'Feijão', 2), (3, 'P3', 'Óleo', 3)"};

// A table left out of this list is not watched by snapshot, so damage to it would go unseen.
const QStringList appTables{"vendas", "forma", "pagar", "receber", "ficha_cliente", "tec_products"};

// Gives one string per table, the name, a colon and its rows joined by semicolons, so a failed
// comparison shows which table changed. Sorting by the first column keeps two snapshots
// comparable. The tables named must exist, which is why the damaged one is left out by the caller.
QStringList snapshot(AppDb &app, const QStringList &tables = appTables) {
  QStringList all;
  for (const QString &table : tables)
    all << table + u':' + app.rows("SELECT * FROM " + table + " ORDER BY 1").join(u';');
  return all;
}

// The order matters: allFailures lists the entries in this same order, and produtos comes last
// because its entry is checked apart from the others.
void runAllJobs(MirrorJobs &jobs) {
  jobs.TotalVendas();
  jobs.TotalVendasFICAL();
  jobs.TotalVendasDIA();
  jobs.lucratividade();
  jobs.formadepagamento();
  jobs.contasapagar();
  jobs.receber();
  jobs.ficha_cliente();
  jobs.produtos();
}

// The texts are compared as they stand, some ending in a full stop and some not. The stock job is
// missing because its entry also carries the text of the error, which differs from case to case.
const QStringList allFailures =
    entry("Erro na sicronização de Vendas.") + entry("Erro na sicronização de Vendas fiscais.") +
    entry("Erro na sicronização de Vendas diaria.") + entry("Erro na sicronização de lucro.") +
    entry("Erro na sicronização de forma") + entry("Erro na sicronização de contas a pagar") +
    entry("Erro na sicronização de contas a receber") + entry("Erro na sicronização de ficha");

// One way of making the app unreachable. The configure step receives the working database and
// server, so a case can start from good settings and spoil a single one.
struct UnreachableCase {
  const char *name;
  std::function<void(const AppDb &, const AppServer &, AppConnection &)> configure;
  const char *produtosMessage; // part of the stock job's failure text
};

// GoogleTest calls this to show the parameter; without it a failure would print the struct as raw
// bytes.
void PrintTo(const UnreachableCase &c, std::ostream *os) {
  *os << c.name;
}

class UnreachableApp : public testing::TestWithParam<UnreachableCase> {};

// Every job that has local rows writes its own failure entry; nothing in the app changes.
TEST_P(UnreachableApp, EveryJobLogsItsFailureAndNothingChanges) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  // Rows for all the jobs are needed, since a job that finds nothing to send ends without an entry
  // and the count below would fall short.
  run.local.exec(salesRows + peopleRows + payableRows + receivableRows + ledgerRows + productRows);
  AppDb app(server);
  app.exec(appRows);
  const QStringList before = snapshot(app);
  // Done after the snapshot and only to the jobs' connection; app keeps its own way to the server
  // for the second snapshot.
  GetParam().configure(app, server, run.conexaoApp);

  runAllJobs(run.jobs);

  const QStringList lines = run.log.lines();
  // An assertion that stops the test, because the at() calls below need these lines to exist. The
  // three extra ones are the stock job's entry: message, time and a blank line.
  ASSERT_EQ(lines.size(), allFailures.size() + 3);
  EXPECT_EQ(lines.mid(0, allFailures.size()), allFailures);
  EXPECT_TRUE(lines.at(allFailures.size())
                  .startsWith(QStringLiteral("Erro na sincronização de produtos: ")));
  EXPECT_TRUE(lines.at(allFailures.size()).contains(QLatin1String(GetParam().produtosMessage)))
      << lines.at(allFailures.size()).toStdString();
  // The time is a fixed one, so the stamp can be compared exactly.
  EXPECT_EQ(lines.mid(allFailures.size() + 1), QStringList({"15/04/2025 - 10:00:00", ""}));
  // A failed attempt must not leave the connection marked as open, even after nine jobs in a row
  // have tried it.
  EXPECT_FALSE(run.conexaoApp.connected());
  EXPECT_EQ(snapshot(app), before);
}

INSTANTIATE_TEST_SUITE_P(
    Connections, UnreachableApp,
    testing::Values(
        UnreachableCase{"wrong_password",
                        [](const AppDb &app, const AppServer &, AppConnection &c) {
                          // The good settings go in first and the wrong password after them, so
                          // the password is the only thing that can be refused.
                          app.configure(c);
                          c.setPassword(QStringLiteral("errada"));
                        },
                        "Access denied"},
        // Nothing listens on this loopback address.
        UnreachableCase{"server_down",
                        [](const AppDb &app, const AppServer &, AppConnection &c) {
                          app.configure(c);
                          // Only the address changes. The stock job's entry must name it, so that
                          // the log tells which server was tried.
                          c.setServer(QStringLiteral("127.0.0.2"));
                        },
                        "127.0.0.2"},
        // What a config row with blank values leaves: no server, database, user or password.
        UnreachableCase{"blank_config", [](const AppDb &, const AppServer &, AppConnection &) {},
                        ""}),
    [](const auto &info) { return std::string(info.param.name); });

// One kind of damage to one app table, with the job that meets it and the single entry that the
// job must write.
struct BrokenTableCase {
  const char *name;
  QStringList damage; // run on the app database before the job
  // The cases give pointers to member functions; std::function calls them on the MirrorJobs object
  // passed in.
  std::function<void(MirrorJobs &)> job;
  const char *entry;
  QString table; // keeps its rows
};

void PrintTo(const BrokenTableCase &c, std::ostream *os) {
  *os << c.name;
}

// GoogleTest runs these cases under the name Tables/BrokenAppTable, apart from the plain test of
// the same suite name further down.
class BrokenAppTable : public testing::TestWithParam<BrokenTableCase> {};

TEST_P(BrokenAppTable, TheJobLogsItsFailureAndTheTableKeepsItsRows) {
  PONTELO_REQUIRE_APP_SERVER(server);
  const BrokenTableCase &c = GetParam();
  MirrorRun run;
  // Products and ledger rows are not seeded because no case runs the jobs that read them.
  run.local.exec(salesRows + peopleRows + payableRows + receivableRows);
  AppDb app(server);
  app.exec(appRows);
  // The damage comes before both snapshots, so the comparisons measure what the job did and not
  // what the damage did.
  app.exec(c.damage);
  // The pattern keeps the names that are not exactly the damaged table: for "forma" it leaves the
  // other five. The closing $ matters, as without it a longer name with the same beginning would
  // be left out too.
  const QStringList others =
      QStringList(appTables).filter(QRegularExpression(QStringLiteral("^(?!%1$)").arg(c.table)));
  const QStringList before = snapshot(app, others);
  // A dropped table cannot be read, so its rows are compared neither before nor after. Only the
  // first statement is looked at, and only its beginning: "ALTER TABLE receber DROP COLUMN" does
  // not count as dropped, and the rows of receber are still compared.
  const bool dropped = c.damage.first().startsWith(QLatin1String("DROP"));
  const QStringList tableBefore =
      dropped ? QStringList() : app.rows("SELECT * FROM " + c.table + " ORDER BY 1");
  app.configure(run.conexaoApp);

  c.job(run.jobs);

  // The whole log is compared, so a success entry beside the failure, or a second failure, also
  // breaks the test.
  EXPECT_EQ(run.log.lines(), entry(QString::fromUtf8(c.entry)));
  EXPECT_EQ(snapshot(app, others), before);
  if (!dropped) {
    // For the replacing jobs this shows that the delete and the inserts stand or fall together: a
    // delete that outlived the error would leave the table empty or half filled.
    EXPECT_EQ(app.rows("SELECT * FROM " + c.table + " ORDER BY 1"), tableBefore);
  }
}

// Each narrowed width still holds the rows already in the table, so the ALTER itself succeeds and
// the failure comes from the job: "Cheque" has 6 characters for 6, "Nº 12 antiga" 12 for 13 and
// "Nº 2 antiga" 11 for 12. In receber even the first new text, "Nº 21 PARCELA 1/3" with 17
// characters, is too long.
INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenAppTable,
    testing::Values(BrokenTableCase{"vendas_missing",
                                    {"DROP TABLE vendas"},
                                    &MirrorJobs::TotalVendas,
                                    "Erro na sicronização de Vendas.",
                                    "vendas"},
                    BrokenTableCase{"forma_missing",
                                    {"DROP TABLE forma"},
                                    &MirrorJobs::formadepagamento,
                                    "Erro na sicronização de forma",
                                    "forma"},
                    // "Cartão" fits, "Dinheiro" does not: the delete and the first row are undone.
                    BrokenTableCase{
                        "forma_descricao_too_short",
                        {"ALTER TABLE forma MODIFY descricao VARCHAR(6) NOT NULL DEFAULT ''"},
                        &MirrorJobs::formadepagamento,
                        "Erro na sicronização de forma",
                        "forma"},
                    BrokenTableCase{"pagar_missing",
                                    {"DROP TABLE pagar"},
                                    &MirrorJobs::contasapagar,
                                    "Erro na sicronização de contas a pagar",
                                    "pagar"},
                    // "Nº 12 ALUGUEL" fits in 13, "Nº 11 Manutenção elétrica" does not.
                    BrokenTableCase{"pagar_historico_too_short",
                                    {"ALTER TABLE pagar MODIFY historico VARCHAR(13)"},
                                    &MirrorJobs::contasapagar,
                                    "Erro na sicronização de contas a pagar",
                                    "pagar"},
                    BrokenTableCase{"receber_historico_too_short",
                                    {"ALTER TABLE receber MODIFY historico VARCHAR(12)"},
                                    &MirrorJobs::receber,
                                    "Erro na sicronização de contas a receber",
                                    "receber"},
                    BrokenTableCase{"receber_column_missing",
                                    {"ALTER TABLE receber DROP COLUMN situacao"},
                                    &MirrorJobs::receber,
                                    "Erro na sicronização de contas a receber",
                                    "receber"}),
    [](const auto &info) { return std::string(info.param.name); });

// Kept apart from the cases above because the stock job adds the error's own text to its entry, so
// only parts of the line can be matched.
TEST(BrokenAppTable, StockJobNamesTheMissingTable) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  run.local.exec(productRows);
  AppDb app(server);
  app.exec("DROP TABLE tec_products");
  app.configure(run.conexaoApp);

  run.jobs.produtos();

  // Stops the test before first() is called on an empty list.
  ASSERT_EQ(run.log.lines().size(), 3);
  EXPECT_TRUE(
      run.log.lines().first().startsWith(QStringLiteral("Erro na sincronização de produtos: ")));
  EXPECT_TRUE(run.log.lines().first().contains(QStringLiteral("tec_products")));
}

// Product 2's quantity does not fit: product 1, written before it, keeps its new quantity;
// product 3, after it, is not reached.
TEST(PartWayFailure, StockKeepsTheQuantitiesWrittenBeforeTheError) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  run.local.exec(productRows);
  AppDb app(server);
  app.exec(appRows);
  // DECIMAL(6, 2) holds at most 9999.99: the old quantities 1, 2 and 3 fit, so the change of type
  // succeeds, and 123456 is what fails later.
  app.exec("ALTER TABLE tec_products MODIFY quantity DECIMAL(6, 2) NOT NULL DEFAULT 0");
  app.configure(run.conexaoApp);

  run.jobs.produtos();

  ASSERT_EQ(run.log.lines().size(), 3);
  EXPECT_TRUE(run.log.lines().first().startsWith(
      QStringLiteral("Erro na sincronização de produtos: Out of range value for column "
                     "'quantity'")))
      << run.log.lines().first().toStdString();
  // Product 1 went from 1 to 5, products 2 and 3 keep their old quantities. If the job ran as one
  // transaction, product 1 would read 1.00; if it skipped the bad row, product 3 would read 7.00.
  EXPECT_EQ(app.rows("SELECT id, CAST(quantity AS CHAR) FROM tec_products ORDER BY id"),
            QStringList({"1|5.00", "2|2.00", "3|3.00"}));
}

// The second entry's text does not fit: the first entry's row, posted before, stays.
TEST(PartWayFailure, LedgerKeepsTheRowsPostedBeforeTheError) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  // The third entry would fit the column. It is there to show that the job stops at the error
  // instead of passing over the row.
  run.local.exec({"insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (1, 345, 'A', 10, '2025-04-05')",
                  "insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (2, 346, 'LONGA DEMAIS', 20, '2025-04-06')",
                  "insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (3, 347, 'C', 30, '2025-04-07')"});
  AppDb app(server);
  // The width is exact: "Nº 345 A05/04/2025" has 7 + 1 + 10 = 18 characters and just fits, while
  // the second text needs 7 + 12 + 10 = 29.
  app.exec("ALTER TABLE ficha_cliente MODIFY historico VARCHAR(18)");
  app.configure(run.conexaoApp);

  run.jobs.ficha_cliente();

  EXPECT_EQ(run.log.lines(), entry("Erro na sicronização de ficha"));
  EXPECT_EQ(app.rows("SELECT codigo, historico, valor, fkvenda FROM ficha_cliente"),
            QStringList({"1|Nº 345 A05/04/2025|10|345"}));
}

// A due date the job can't read as a date: the rows before it stay, the job fails.
TEST(PartWayFailure, LedgerStopsAtADueDateThatIsNotADate) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  // Must come before the inserts: a date column would refuse '2025-04-1x', and the job would never
  // meet the bad value.
  run.local.exec("alter table pessoa_conta alter data_vencimento type varchar(20)");
  run.local.exec({"insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (1, 345, 'A', 10, '2025-04-05')",
                  "insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (2, 346, 'B', 20, '2025-04-1x')",
                  "insert into pessoa_conta (codigo, fkvenda, historico, saida, "
                  "data_vencimento) values (3, 347, 'C', 30, '2025-04-20')"});
  AppDb app(server);
  app.configure(run.conexaoApp);

  run.jobs.ficha_cliente();

  EXPECT_EQ(run.log.lines(), entry("Erro na sicronização de ficha"));
  // Entry 3 has a good date, yet it is absent: the job ends at entry 2 and does not go on to later
  // rows.
  EXPECT_EQ(app.rows("SELECT codigo, historico, valor, fkvenda FROM ficha_cliente"),
            QStringList({"1|Nº 345 A05/04/2025|10|345"}));
}

} // namespace
} // namespace pontelo::test

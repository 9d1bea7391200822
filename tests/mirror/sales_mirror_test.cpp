/*
 * Runs the five sales jobs against a local database and an app database, then compares the log and
 * the app tables vendas and forma. The jobs read sums from the local tables and write them to
 * fixed rows of vendas, or replace the rows of forma. The tests cover a day with sales, a day
 * without any, and the exact local statements. The app connection has to be configured before the
 * jobs run.
 */
#include "mirror_run.h"
#include "shop_rows.h"
#include "support/statement_taps.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// The order matters to the tests: both the expected log and the expected statements are listed in
// it.
void runSalesJobs(MirrorJobs &jobs) {
  jobs.TotalVendas();
  jobs.TotalVendasFICAL();
  jobs.TotalVendasDIA();
  jobs.lucratividade();
  jobs.formadepagamento();
}

// One entry per job in the order of runSalesJobs. Comparing the whole list also catches a job that
// fails or logs twice.
const QStringList salesSuccess = entry("sicronização de Vendas foi feita com sucesso.") +
                                 entry("sicronização de Vendas Fiscais foi feita com sucesso.") +
                                 entry("sicronização de Vendas diaria foi feita com sucesso.") +
                                 entry("sicronização de lucro foi feita com sucesso.") +
                                 entry("sicronização de forma foi feita com sucesso.");

// vendas with or without a primary key: a row found is changed through the key, or through all
// its old values when there is none.
class SalesMirror : public testing::TestWithParam<bool> {};

TEST_P(SalesMirror, WritesTheFourSummaryRowsAndTodaysForms) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  run.local.exec(salesRows);
  AppDb app(server);
  // Without the key the table accepts duplicate codes, so a job that inserted instead of changing
  // the found row would show up as an extra row.
  if (!GetParam())
    app.exec("ALTER TABLE vendas DROP PRIMARY KEY");
  // Rows 1 and 3 exist and must be changed in all their columns: row 3 goes from 'S' to 'N' and
  // gets today's date. Rows 2 and 4 are missing and must be inserted. Row 7 belongs to none of the
  // jobs and must survive. The old forms, Pix and Cheque, must disappear.
  app.exec({"INSERT INTO vendas VALUES (1, 9.99, '2025-04-01', 'N')",
            "INSERT INTO vendas VALUES (3, 1.00, '2025-04-14', 'S')",
            "INSERT INTO vendas VALUES (7, 7.00, '2025-01-01', 'N')",
            "INSERT INTO forma (descricao, valor) VALUES ('Pix', 12), ('Cheque', 3)"});
  app.configure(run.conexaoApp);

  runSalesJobs(run.jobs);

  EXPECT_EQ(run.log.lines(), salesSuccess);
  EXPECT_EQ(app.rows("SELECT codigo, total, data, fiscal FROM vendas ORDER BY codigo"),
            QStringList({"1|260|2025-04-15|N", "2|100.5|2025-04-15|S", "3|245|2025-04-15|N",
                         "4|125|2025-04-15|N", "7|7|2025-01-01|N"}));
  // The app numbers the new rows after the old ones; a null description is written empty.
  EXPECT_EQ(app.rows("SELECT codigo, descricao, valor FROM forma ORDER BY codigo"),
            QStringList({"3||5", "4|Cartão|50", "5|Dinheiro|160"}));
}

// Names the two runs after the key, as true and false would say little in a test report.
INSTANTIATE_TEST_SUITE_P(Keys, SalesMirror, testing::Values(true, false), [](const auto &info) {
  return info.param ? "WithPrimaryKey" : "WithoutPrimaryKey";
});

// The month's total and the profit are sums without GROUP BY, which give one row holding null even
// when nothing matches; that row is written as 0. The fiscal sum, the day's sum and the forms are
// grouped and give no row at all, so rows 2 and 3 of vendas and the old form keep their values and
// dates.
TEST(SalesMirrorQuietDay, WritesZeroForTheMonthAndLeavesTodaysRowsAlone) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  // Only last month's sale and yesterday's note.
  run.local.exec({"insert into vendas_master (codigo, total, situacao, data_emissao) values "
                  "(5, 20.00, 'F', '2025-03-31')",
                  "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) "
                  "values (6, 5, 1, 'V', 'F')",
                  "insert into nfce_master values (4, 11.00, 'T', '2025-04-14')"});
  AppDb app(server);
  app.exec({"INSERT INTO vendas VALUES (2, 11, '2025-04-14', 'S')",
            "INSERT INTO vendas VALUES (3, 8, '2025-04-14', 'N')",
            "INSERT INTO forma (descricao, valor) VALUES ('Pix', 12)"});
  app.configure(run.conexaoApp);

  runSalesJobs(run.jobs);

  EXPECT_EQ(run.log.lines(), salesSuccess);
  EXPECT_EQ(app.rows("SELECT codigo, total, data, fiscal FROM vendas ORDER BY codigo"),
            QStringList(
                {"1|0|2025-04-15|N", "2|11|2025-04-14|S", "3|8|2025-04-14|N", "4|0|2025-04-15|N"}));
  // The code is still 1, so the row was left in place and not deleted and written again.
  EXPECT_EQ(app.rows("SELECT codigo, descricao, valor FROM forma"), QStringList({"1|Pix|12"}));
}

// The local tables are empty here, which doesn't matter: each job runs its one query anyway, and
// only the texts are compared.
TEST(SalesMirrorStatements, RunOnTheLocalDatabaseAsWritten) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  AppDb app(server);
  app.configure(run.conexaoApp);
  QStringList statements;
  {
    // Attached after the setup and dropped with the block, so the list holds just what the jobs
    // run.
    const LocalStatementTap tap(
        run.local.db(), [&](const QString &sql, const QVariantList &) { statements << sql; });
    runSalesJobs(run.jobs);
  }

  // Compared character by character, so the double and trailing spaces are part of the
  // expectation. The list follows the order of runSalesJobs.
  EXPECT_EQ(
      statements,
      QStringList(
          {"SELECT  SUM(VM.TOTAL) AS valor FROM vendas_master VM LEFT JOIN vendas_fpg vf ON "
           "vf.vendas_master = vm.codigo WHERE VM.situacao = 'F' AND vm.data_emissao BETWEEN "
           ":data1 AND :data2 AND vf.tipo <> 'T' AND VM.total > 0  ",
           "SELECT  situacao, SUM(TOTAL) AS valor FROM nfce_master WHERE situacao = :situacao AND "
           "data_emissao BETWEEN :data1 AND :data2 GROUP BY situacao ",
           "SELECT situacao, SUM(TOTAL) AS valor FROM vendas_master WHERE situacao = 'F' AND "
           "data_emissao BETWEEN :data1 AND :data2 AND total > 0  GROUP BY situacao",
           "SELECT SUM(vd.total - vd.pr_custo * vd.qtd) AS Total, (SUM(vd.pr_custo * vd.qtd) / "
           "SUM(vd.total)) * 100 AS Margem FROM VENDAS_DETALHE vd LEFT JOIN vendas_master vm ON "
           "vm.codigo = vd.fkvenda LEFT JOIN VENDAS_FPG vf ON vf.vendas_master = vd.fkvenda WHERE "
           "vm.data_emissao BETWEEN :data1 AND :data2 AND vm.situacao = 'F' AND vf.tipo <> 'T'",
           "SELECT fpg.descricao, SUM(VM.TOTAL) AS valor FROM vendas_fpg vf LEFT JOIN "
           "forma_pagamento fpg ON fpg.codigo = vf.id_forma LEFT JOIN vendas_master vm ON "
           "vm.codigo = vf.vendas_master WHERE vm.data_emissao BETWEEN :data1 AND :data2 AND       "
           "vf.situacao = 'F' AND      vf.tipo <> 'T' AND      VM.total > 0 GROUP BY 1 ORDER BY "
           "1"}));
}

} // namespace
} // namespace pontelo::test

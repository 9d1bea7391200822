/*
 * Runs the job that copies product quantities from the shop's local database into the app's
 * tec_products table, matching rows by id. A case fills the local side through MirrorRun and the
 * app side through AppDb, and calls configure before produtos() so that the job can find the app
 * database. What happened is then read from the log, the app's rows or the statements sent to the
 * local database.
 */
#include "mirror_run.h"
#include "support/statement_taps.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Starting quantities differ from the local ones, so each overwrite shows: product 2 goes from 9
// to 0 and product 3 from 9 to -2.125, while product 5 must keep its 33.
const QStringList catalogue{
    "INSERT INTO tec_products (id, code, name, unit, price, quantity) VALUES "
    "(1, 'P1', 'Arroz 5 kg', 'UN', 25.90, 0), "
    "(2, 'P2', 'Feijão 1 kg', 'UN', 8.50, 9), "
    "(3, 'P3', 'Óleo', 'UN', 7.25, 9), "
    "(5, 'P5', 'Açúcar', 'KG', 4.10, 33)"};

TEST(StockMirror, OverwritesTheQuantityOfEveryProductTheAppKnows) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  // Product 4 has no app row; app product 5 has no local one; product 2's quantity is null.
  run.local.exec({"insert into produto (codigo, qtd_atual) values (1, 10.5)",
                  "insert into produto (codigo, qtd_atual) values (2, null)",
                  "insert into produto (codigo, qtd_atual) values (3, -2.125)",
                  "insert into produto (codigo, qtd_atual) values (4, 7)"});
  AppDb app(server);
  app.exec(catalogue);
  app.configure(run.conexaoApp);

  run.jobs.produtos();

  EXPECT_EQ(run.log.lines(), entry("Sincronização de produtos realizada com sucesso."));
  // Names and prices are read back too, to show that only the quantity changes.
  EXPECT_EQ(
      app.rows("SELECT id, code, name, unit, CAST(price AS CHAR), CAST(quantity AS CHAR) FROM "
               "tec_products ORDER BY id"),
      QStringList({"1|P1|Arroz 5 kg|UN|25.9000|10.5000", "2|P2|Feijão 1 kg|UN|8.5000|0.0000",
                   "3|P3|Óleo|UN|7.2500|-2.1250", "5|P5|Açúcar|KG|4.1000|33.0000"}));
}

TEST(StockMirror, WithoutLocalProductsWritesNothingButConnects) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  AppDb app(server);
  app.exec(catalogue);
  app.configure(run.conexaoApp);

  run.jobs.produtos();

  // With no rows to send, even the success line is left out of the log.
  EXPECT_EQ(run.log.lines(), QStringList());
  EXPECT_TRUE(run.conexaoApp.connected());
  EXPECT_EQ(app.rows("SELECT id, CAST(quantity AS CHAR) FROM tec_products ORDER BY id"),
            QStringList({"1|0.0000", "2|9.0000", "3|9.0000", "5|33.0000"}));
}

TEST(StockMirrorStatements, RunOnTheLocalDatabaseAsWritten) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  AppDb app(server);
  app.configure(run.conexaoApp);
  QStringList statements;
  {
    // The inner block limits the tap to this one call of the job.
    const LocalStatementTap tap(
        run.local.db(), [&](const QString &sql, const QVariantList &) { statements << sql; });
    run.jobs.produtos();
  }
  EXPECT_EQ(statements, QStringList({"SELECT codigo, qtd_atual\nFROM produto"}));
}

} // namespace
} // namespace pontelo::test

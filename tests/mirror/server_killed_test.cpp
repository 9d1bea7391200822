#include "mirror/app_statement.h"
#include "mirror_run.h"
#include "shop_rows.h"
#include "support/private_server.h"
#include "support/statement_taps.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Enough payables for several inserts, all due in the accounts window.
QStringList manyPayables() {
  QStringList rows;
  for (int codigo = 1; codigo <= 1200; ++codigo)
    rows << QStringLiteral("insert into cpagar (codigo, historico, valor, dtvencimento, situacao) "
                           "values (%1, 'CONTA %1', %1.50, '2025-04-20', 'A')")
                .arg(codigo);
  return rows;
}

// Kills the server just before the second statement that starts with the given text runs.
class KillAtSecond {
public:
  KillAtSecond(AppConnection &connection, PrivateServer &server, const QString &start)
      : tap_(connection, [this, &server, start](const QString &sql, const QVariantList &) {
          if (sql.startsWith(start) && ++seen_ == 2)
            server.kill();
        }) {}

  int seen() const { return seen_; }

private:
  int seen_ = 0;
  AppStatementTap tap_;
};

// The server dies after the delete and the first rows went in: pagar still holds the previous
// rows when it is back. While it is down the next job fails on its own; once it is back the job
// connects again and replaces the rows.
TEST(ServerKilled, InTheMiddleOfPayablesTheAppTableKeepsItsRows) {
  PONTELO_REQUIRE_APP_SERVER(shared);
  (void)shared; // the job runs on a server of its own
  PrivateServer privateServer;
  ASSERT_TRUE(privateServer.started());
  MirrorRun run;
  run.local.exec(manyPayables() + peopleRows + receivableRows);
  AppDb app(privateServer.server());
  app.exec({"INSERT INTO pagar VALUES (1, 1, 'Nº 1 antiga', 'A'), (7, 7, 'Nº 7 antiga', 'A')",
            "INSERT INTO receber VALUES (2, 2, 'Nº 2 antiga', 'A')"});
  app.configure(run.conexaoApp);

  {
    const KillAtSecond kill(run.conexaoApp, privateServer, QStringLiteral("INSERT INTO pagar"));
    run.jobs.contasapagar();
    EXPECT_EQ(kill.seen(), 2);
  }
  run.jobs.receber();

  EXPECT_EQ(run.log.lines(), entry("Erro na sicronização de contas a pagar") +
                                 entry("Erro na sicronização de contas a receber"));

  ASSERT_TRUE(privateServer.start());
  app.reconnect();
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM pagar ORDER BY codigo"),
            QStringList({"1|1|Nº 1 antiga|A", "7|7|Nº 7 antiga|A"}));
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM receber"),
            QStringList({"2|2|Nº 2 antiga|A"}));

  run.jobs.contasapagar();
  EXPECT_EQ(run.log.lines().mid(6), entry("sicronização de contas a pagar foi feita com sucesso."));
  EXPECT_EQ(app.rows("SELECT COUNT(*), MIN(codigo), MAX(codigo), SUM(valor) FROM pagar"),
            QStringList({"1200|1|1200|721200"}));
  EXPECT_EQ(app.rows("SELECT historico FROM pagar WHERE codigo = 1200"),
            QStringList({"Nº 1200 CONTA 1200"}));
}

// The server dies before the second stock statement: the quantities of the first statement stay
// written, the others keep their old value, and the next run writes them all.
TEST(ServerKilled, InTheMiddleOfStockTheQuantitiesWrittenBeforeStay) {
  PONTELO_REQUIRE_APP_SERVER(shared);
  (void)shared; // the job runs on a server of its own
  PrivateServer privateServer;
  ASSERT_TRUE(privateServer.started());
  MirrorRun run;
  QStringList products;
  QStringList appProducts;
  for (int codigo = 1; codigo <= 1200; ++codigo) {
    products
        << QStringLiteral("insert into produto (codigo, qtd_atual) values (%1, 7)").arg(codigo);
    appProducts << QStringLiteral(
                       "INSERT INTO tec_products (id, code, name) VALUES (%1, '%1', 'P')")
                       .arg(codigo);
  }
  run.local.exec(products);
  AppDb app(privateServer.server());
  app.exec(appProducts);
  app.configure(run.conexaoApp);

  {
    const KillAtSecond kill(run.conexaoApp, privateServer, QStringLiteral("UPDATE tec_products"));
    run.jobs.produtos();
    EXPECT_EQ(kill.seen(), 2);
  }

  ASSERT_EQ(run.log.lines().size(), 3);
  EXPECT_TRUE(
      run.log.lines().first().startsWith(QStringLiteral("Erro na sincronização de produtos: ")));

  ASSERT_TRUE(privateServer.start());
  app.reconnect();
  const QString byQuantity =
      QStringLiteral("SELECT CAST(quantity AS CHAR), COUNT(*), MIN(id), MAX(id) FROM tec_products "
                     "GROUP BY quantity ORDER BY quantity");
  EXPECT_EQ(app.rows(byQuantity), QStringList({"0.0000|700|501|1200", "7.0000|500|1|500"}));

  run.jobs.produtos();
  EXPECT_EQ(run.log.lines().mid(3), entry("Sincronização de produtos realizada com sucesso."));
  EXPECT_EQ(app.rows(byQuantity), QStringList({"7.0000|1200|1|1200"}));
}

} // namespace
} // namespace pontelo::test

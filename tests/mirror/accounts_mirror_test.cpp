/*
 * Runs the accounts and ledger jobs from a seeded local database into a real app database, then
 * compares the log and the app's tables with exact expected rows. A test seeds both sides, lets
 * AppDb::configure point run.conexaoApp at its database, and only then calls the jobs. Two ways of
 * writing are told apart: contasapagar and receber leave just the local rows in their tables,
 * while ficha_cliente updates or adds rows sale by sale. The last test checks the SQL text itself
 * instead of its effect.
 */
#include "mirror_run.h"
#include "shop_rows.h"
#include "support/statement_taps.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

TEST(AccountsMirror, ReplacesPayablesAndReceivablesWithTheWindowsRows) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  run.local.exec(peopleRows + payableRows + receivableRows);
  AppDb app(server);
  // Payable 1 has no local counterpart and must vanish; payable 12 shares its code with a local
  // one, so its old value 0 must give way to 1500 without a duplicate key stopping the job.
  app.exec({"INSERT INTO pagar VALUES (1, 1, 'velha', 'A'), (12, 0, 'velha', 'A')",
            "INSERT INTO receber VALUES (2, 2, 'velha', 'A')"});
  app.configure(run.conexaoApp);

  run.jobs.contasapagar();
  run.jobs.receber();

  EXPECT_EQ(run.log.lines(), entry("sicronização de contas a pagar foi feita com sucesso.") +
                                 entry("sicronização de contas a receber foi feita com sucesso."));
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM pagar ORDER BY codigo"),
            QStringList({"11|350.25|Nº 11 Manutenção elétrica|P", "12|1500|Nº 12 ALUGUEL|A",
                         "13|99.9|Nº 13 |A"}));
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM receber ORDER BY codigo"),
            QStringList({"21|100|Nº 21 PARCELA 1/3|A", "22|100|Nº 22 PARCELA 2/3|A"}));
  // "Nº " arrives as N, the ordinal indicator and a blank, each one character in utf8mb4.
  EXPECT_EQ(app.rows("SELECT HEX(historico), CHAR_LENGTH(historico) FROM pagar WHERE codigo = 12"),
            QStringList({"4EC2BA20313220414C554755454C|13"}));
}

TEST(AccountsMirror, WithoutLocalRowsLeavesTheAppTablesAndTheLogAlone) {
  PONTELO_REQUIRE_APP_SERVER(server);
  // Nothing goes into the ledger table here, so ficha_cliente finds no rows either.
  MirrorRun run;
  // Only rows outside the window or settled.
  run.local.exec(peopleRows + payableRows.mid(3) + receivableRows.mid(2));
  AppDb app(server);
  // These rows are the proof that a job with nothing to send stops before it deletes: a replace
  // that cleared its table first would leave pagar and receber empty.
  app.exec({"INSERT INTO pagar VALUES (1, 1, 'velha', 'A')",
            "INSERT INTO receber VALUES (2, 2, 'velha', 'A')",
            "INSERT INTO ficha_cliente (codigo, historico, valor, fkvenda) VALUES "
            "(9, 'velha', 3, 345)"});
  app.configure(run.conexaoApp);

  run.jobs.contasapagar();
  run.jobs.receber();
  run.jobs.ficha_cliente();

  EXPECT_EQ(run.log.lines(), QStringList());
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM pagar"),
            QStringList({"1|1|velha|A"}));
  EXPECT_EQ(app.rows("SELECT codigo, valor, historico, situacao FROM receber"),
            QStringList({"2|2|velha|A"}));
  EXPECT_EQ(app.rows("SELECT codigo, historico, valor, fkvenda FROM ficha_cliente"),
            QStringList({"9|velha|3|345"}));
  // A job without rows must not leave a connection to the app open behind it.
  EXPECT_FALSE(run.conexaoApp.connected());
}

TEST(LedgerMirror, KeepsOneRowPerSaleAndLeavesTheAppsOwnColumnsAlone) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  run.local.exec(peopleRows + ledgerRows);
  AppDb app(server);
  // Sale 345 exists on both sides: its row keeps id 1, pago, observacao and criado_em, while
  // codigo goes from 900 to 1 and the text and value are renewed. Sale 500 is known to the app
  // alone and must stay untouched. The due date joins the text without a blank, so "PARCELA 1" due
  // on 05/04/2025 reads "PARCELA 105/04/2025".
  app.exec(QStringList{"INSERT INTO ficha_cliente VALUES "
                       "(1, 900, 'antiga', 1, 345, 'S', 'pago no balcão', '2025-04-01 09:00:00'), "
                       "(2, 901, 'sem venda local', 2, 500, 'N', NULL, NULL)"});
  app.configure(run.conexaoApp);

  run.jobs.ficha_cliente();

  EXPECT_EQ(run.log.lines(), entry("sicronização de ficha foi feita com sucesso."));
  EXPECT_EQ(app.rows("SELECT id, codigo, historico, valor, fkvenda, pago, observacao, criado_em "
                     "FROM ficha_cliente ORDER BY id"),
            QStringList(
                {"1|1|Nº 345 PARCELA 105/04/2025|120|345|S|pago no balcão|2025-04-01T09:00:00.000",
                 "2|901|sem venda local|2|500|N|NULL|NULL",
                 "3|3|Nº 346 PARCELA 220/04/2025|60|346|N|NULL|NULL",
                 "4|5|Nº 0 30/04/2025|7.5|0|N|NULL|NULL"}));
}

TEST(AccountsStatements, RunOnTheLocalDatabaseAsWritten) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  AppDb app(server);
  app.configure(run.conexaoApp);
  // Declared outside the block because the tap's callback writes into it by reference; the tap
  // ends with the block, before the comparison.
  QStringList statements;
  {
    const LocalStatementTap tap(
        run.local.db(), [&](const QString &sql, const QVariantList &) { statements << sql; });
    run.jobs.contasapagar();
    run.jobs.receber();
    run.jobs.ficha_cliente();
  }

  // The comparison is exact, down to letter case, trailing blanks and line breaks, so even a
  // harmless reformatting of a job's SQL fails here. The order of the list is the order of the
  // calls above.
  EXPECT_EQ(
      statements,
      QStringList({"SELECT Cp.*, pessoa.razao FROM cpagar CP LEFT JOIN pessoa ON pessoa.codigo = "
                   "cp.fkfornece WHERE cp.codigo > 0 AND cp.DTVENCIMENTO >= :DataInicio AND "
                   "cp.DTVENCIMENTO <= :DataFim AND CP.situacao <> 'T' ORDER BY codigo ",
                   "select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR left join "
                   "pessoa on pessoa.codigo=cr.fkcliente left join vendedores ved on "
                   "ved.codigo=cr.id_vendedor WHERE cr.codigo > 0 AND cr.DTVENCIMENTO >= "
                   ":DataInicio AND cr.DTVENCIMENTO <= :DataFim AND cr.situacao <> 'T' ORDER BY "
                   "codigo ",
                   "SELECT pc.*, pes.razao FROM PESSOA_CONTA pc \nLEFT JOIN pessoa pes ON "
                   "pes.codigo = pc.fkpessoa \nWHERE pc.data_vencimento >= :DataInicio AND "
                   "pc.data_vencimento <= :DataFim"}));
}

} // namespace
} // namespace pontelo::test

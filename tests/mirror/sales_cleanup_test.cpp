/*
 * Checks the job that deletes the current month's sales above a fixed total. The tests fill
 * vendas_master, run the job with the clock at 15 April 2025, and read the remaining codes back
 * through a second connection. They also cover a run without matches, a delete the database
 * refuses, and the exact statement.
 */
#include "common/local_database.h"
#include "mirror_run.h"
#include "support/statement_taps.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

QStringList saleCodes(const LocalDatabaseParams &params) {
  // A connection of its own: what it sees is committed.
  QSqlDatabase db = connectLocalDatabase(params, QStringLiteral("cleanup-check"));
  QStringList codes;
  {
    // The query must be gone before the connection is removed below, hence the block.
    QSqlQuery q(db);
    q.exec(QStringLiteral("select codigo from vendas_master order by codigo"));
    while (q.next())
      codes << q.value(0).toString();
  }
  db.close();
  // Drops the last handle to the connection; removeDatabase would otherwise warn that it is still
  // in use.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("cleanup-check"));
  return codes;
}

// Sales 2 and 4 lie on the first and last day of April, so both ends of the period count. Sale 4
// also shows that situacao plays no part, and sale 6 that next month is left alone.
const QStringList sales{
    // Exactly the limit stays; above it this month goes; earlier months stay whatever the total.
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(1, 10000000000.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(2, 10000000000.01, 'F', '2025-04-01')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(3, 20000000000.00, 'F', '2025-03-31')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(4, 99999999999.00, 'C', '2025-04-30')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(5, 50.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(6, 30000000000.00, 'F', '2025-05-01')",
};

TEST(SalesCleanup, DeletesThisMonthsSalesAboveTheLimit) {
  MirrorRun run;
  run.local.exec(sales);
  run.jobs.deleteImplausibleSales();
  EXPECT_EQ(run.log.lines(), entry("Digitos invalidos Deletado com sucesso."));
  EXPECT_EQ(run.dialogs.messages, QStringList());
  EXPECT_EQ(saleCodes(run.local.embeddedParams()), QStringList({"1", "3", "5", "6"}));
}

// Only sale 1 is stored, exactly at the limit, so the delete touches no row and still counts as a
// success.
TEST(SalesCleanup, LogsSuccessAlsoWhenNothingMatched) {
  MirrorRun run;
  run.local.exec(sales.mid(0, 1));
  run.jobs.deleteImplausibleSales();
  EXPECT_EQ(run.log.lines(), entry("Digitos invalidos Deletado com sucesso."));
  EXPECT_EQ(saleCodes(run.local.embeddedParams()), QStringList({"1"}));
}

// The trigger raises an exception on the first row to be deleted, which undoes the whole
// statement. The error goes to a dialog and not to the log.
TEST(SalesCleanup, ARefusedDeleteShowsTheMessageAndDeletesNothing) {
  MirrorRun run;
  run.local.exec(sales);
  run.local.exec({"create exception sem_exclusao 'exclusão bloqueada'",
                  "create trigger vendas_master_bd for vendas_master before delete as "
                  "begin exception sem_exclusao; end"});

  run.jobs.deleteImplausibleSales();

  EXPECT_EQ(run.log.lines(), QStringList());
  // Stops the test here if there is no message, since first() on an empty list is invalid.
  ASSERT_EQ(run.dialogs.messages.size(), 1);
  EXPECT_TRUE(run.dialogs.messages.first().startsWith(
      QStringLiteral("Erro ao deletar registros de vendas_master: ")));
  EXPECT_TRUE(run.dialogs.messages.first().contains(QStringLiteral("exclusão bloqueada")));
  EXPECT_EQ(saleCodes(run.local.embeddedParams()), QStringList({"1", "2", "3", "4", "5", "6"}));
}

TEST(SalesCleanupStatement, RunsAsWritten) {
  MirrorRun run;
  QStringList statements;
  {
    // Records the text with its named placeholders; the bound dates are ignored.
    const LocalStatementTap tap(
        run.local.db(), [&](const QString &sql, const QVariantList &) { statements << sql; });
    run.jobs.deleteImplausibleSales();
  }
  EXPECT_EQ(statements, QStringList({"DELETE FROM vendas_master WHERE (data_emissao between :dt1 "
                                     "and :dt2) and total > 10000000000"}));
}

} // namespace
} // namespace pontelo::test

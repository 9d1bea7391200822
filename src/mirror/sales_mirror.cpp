/*
 * Computes sales figures from the local database and writes them to the app tables vendas and
 * forma. Four jobs describe their figure in a SummaryRow and share summaryRow, which stores it in
 * the vendas row with that codigo; payment forms replace all of forma instead. Local results are
 * read before the app connection is opened, so a failing local select leaves the app tables
 * untouched. The jobs share qryAux_, so each closes it and sets its own SQL before binding.
 */
#include "mirror/mirror_jobs.h"

#include "mirror/app_rows.h"
#include "mirror/local_text.h"
#include "mirror/mirror_periods.h"
#include "mirror/replace_rows.h"

namespace pontelo {

// What sets one summary job apart from another. The jobs fill it by position, so the order of the
// fields matters.
struct MirrorJobs::SummaryRow {
  int iCodigo;
  QString fiscal;
  // A function rather than fixed dates, so the period follows the clock's day at each run.
  MirrorPeriod (*period)(const QDate &today);
  QString sql;
  QString valueColumn;
  QString situacao; // bound as :situacao when not empty
  QString success;
  QString failure;
};

MirrorJobs::MirrorJobs(Query &qryAux, AppConnection &conexaoApp, LogPane &log, const Clock &clock,
                       Dialogs &dialogs)
    : qryAux_(qryAux), conexaoApp_(conexaoApp), log_(log), clock_(clock), dialogs_(dialogs) {}

// Runs the local select, then updates the vendas row whose codigo is iCodigo, or inserts it when
// find gives -1. Any exception ends in the failure log and a false result.
bool MirrorJobs::summaryRow(const SummaryRow &job) {
  try {
    const MirrorPeriod period = job.period(clock_.today());
    qryAux_.close();
    qryAux_.setSql(job.sql);
    // Only a select that contains :situacao has a value to bind to it.
    if (!job.situacao.isEmpty())
      qryAux_.bind(QStringLiteral("situacao"), job.situacao);
    qryAux_.bindDate(QStringLiteral("data1"), period.DataInicio);
    qryAux_.bindDate(QStringLiteral("data2"), period.DataFim);
    qryAux_.open();
    if (qryAux_.isEmpty()) {
      // Nothing to count today: the app row keeps what it held.
      logEvent(log_, clock_, job.success);
      return true;
    }
    const double total = qryAux_.asFloat(job.valueColumn);

    conexaoApp_.connect();
    AppRows vendas(conexaoApp_, QStringLiteral("vendas"),
                   QStringLiteral("Select codigo, total, data, fiscal from vendas"));
    // The same values serve update and insert, so codigo is included; data is the day of the run,
    // also for the monthly figures.
    const ColumnValues values{{QStringLiteral("codigo"), job.iCodigo},
                              {QStringLiteral("data"), clock_.today()},
                              {QStringLiteral("fiscal"), job.fiscal},
                              {QStringLiteral("total"), total}};
    const qsizetype row = vendas.find(QStringLiteral("codigo"), job.iCodigo);
    if (row >= 0)
      vendas.update(row, values);
    else
      vendas.insert(values);
    conexaoApp_.commit();
    logEvent(log_, clock_, job.success);
    return true;
  } catch (const std::exception &) {
    logEvent(log_, clock_, job.failure);
  }
  return false;
}

// SUM without GROUP BY returns one row even when no sale matches, so a month without sales does
// not come back as an empty result. The test on vf.tipo is not true for NULL, which leaves out
// sales with no payment row despite the LEFT JOIN.
bool MirrorJobs::TotalVendas() {
  return summaryRow(
      {1, QStringLiteral("N"), currentMonth,
       QStringLiteral("SELECT  SUM(VM.TOTAL) AS valor FROM vendas_master VM LEFT JOIN "
                      "vendas_fpg vf ON vf.vendas_master = vm.codigo WHERE VM.situacao = "
                      "'F' AND vm.data_emissao BETWEEN :data1 AND :data2 AND vf.tipo <> 'T' "
                      "AND VM.total > 0  "),
       QStringLiteral("valor"), QString(),
       QStringLiteral("sicronização de Vendas foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de Vendas.")});
}

// GROUP BY makes a day without matching invoices return no row at all, so summaryRow then leaves
// vendas row 2 with its earlier total and date.
bool MirrorJobs::TotalVendasFICAL() {
  return summaryRow(
      {2, QStringLiteral("S"), todayPeriod,
       QStringLiteral("SELECT  situacao, SUM(TOTAL) AS valor FROM nfce_master WHERE "
                      "situacao = :situacao AND data_emissao BETWEEN :data1 AND :data2 "
                      "GROUP BY situacao "),
       QStringLiteral("valor"), QStringLiteral("T"),
       QStringLiteral("sicronização de Vendas Fiscais foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de Vendas fiscais.")});
}

// Grouped like the fiscal total, so a day without sales leaves row 3 alone. It reads vendas_master
// without the payment table, so payment type plays no part here.
bool MirrorJobs::TotalVendasDIA() {
  return summaryRow(
      {3, QStringLiteral("N"), todayPeriod,
       QStringLiteral("SELECT situacao, SUM(TOTAL) AS valor FROM vendas_master WHERE "
                      "situacao = 'F' AND data_emissao BETWEEN :data1 AND :data2 AND total "
                      "> 0  GROUP BY situacao"),
       QStringLiteral("valor"), QString(),
       QStringLiteral("sicronização de Vendas diaria foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de Vendas diaria.")});
}

// Profit is each item's total less cost times quantity: a total of 100 with cost 30 and quantity 2
// adds 40. Only the Total column is sent to the app.
bool MirrorJobs::lucratividade() {
  return summaryRow(
      {4, QStringLiteral("N"), currentMonth,
       QStringLiteral("SELECT SUM(vd.total - vd.pr_custo * vd.qtd) AS Total, (SUM(vd.pr_custo * "
                      "vd.qtd) / SUM(vd.total)) * 100 AS Margem FROM VENDAS_DETALHE vd LEFT JOIN "
                      "vendas_master vm ON vm.codigo = vd.fkvenda LEFT JOIN VENDAS_FPG vf ON "
                      "vf.vendas_master = vd.fkvenda WHERE vm.data_emissao BETWEEN :data1 AND "
                      ":data2 AND vm.situacao = 'F' AND vf.tipo <> 'T'"),
       QStringLiteral("Total"), QString(),
       QStringLiteral("sicronização de lucro foi feita com sucesso."),
       QStringLiteral("Erro na sicronização de lucro.")});
}

// Groups today's sales by payment form description and hands the list to replaceAppRows, so forms
// without a sale today disappear from forma once there is at least one row to send.
bool MirrorJobs::formadepagamento() {
  try {
    const MirrorPeriod period = todayPeriod(clock_.today());
    qryAux_.close();
    qryAux_.setSql(QStringLiteral(
        "SELECT fpg.descricao, SUM(VM.TOTAL) AS valor FROM vendas_fpg vf LEFT JOIN "
        "forma_pagamento fpg ON fpg.codigo = vf.id_forma LEFT JOIN vendas_master vm ON vm.codigo "
        "= vf.vendas_master WHERE vm.data_emissao BETWEEN :data1 AND :data2 AND       "
        "vf.situacao = 'F' AND      vf.tipo <> 'T' AND      VM.total > 0 GROUP BY 1 ORDER BY 1"));
    qryAux_.bindDate(QStringLiteral("data1"), period.DataInicio);
    qryAux_.bindDate(QStringLiteral("data2"), period.DataFim);
    qryAux_.open();
    if (qryAux_.isEmpty()) {
      // No sale today: forma keeps what it held.
      logEvent(log_, clock_, QStringLiteral("sicronização de forma foi feita com sucesso."));
      return true;
    }
    // Every local row is collected before the app table is touched; a null description becomes an
    // empty text.
    QList<QVariantList> rows;
    for (; !qryAux_.eof(); qryAux_.next())
      rows.append({localText(qryAux_, QStringLiteral("descricao")),
                   qryAux_.asFloat(QStringLiteral("valor"))});

    conexaoApp_.connect();
    replaceAppRows(conexaoApp_, QStringLiteral("forma"),
                   {QStringLiteral("descricao"), QStringLiteral("valor")}, rows);
    logEvent(log_, clock_, QStringLiteral("sicronização de forma foi feita com sucesso."));
    return true;
  } catch (const std::exception &) {
    logEvent(log_, clock_, QStringLiteral("Erro na sicronização de forma"));
  }
  return false;
}

} // namespace pontelo

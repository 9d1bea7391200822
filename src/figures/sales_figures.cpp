/*
 * Builds one-value sum statements for notes, sales and payment lines, runs them through lerValor
 * and returns figure text. Status and payment codes become quoted literals in the text while the
 * dates stay parameters, so each status has its own remembered value.
 */
#include "figures/sales_figures.h"

#include "figures/figure_text.h"
#include "figures/run_statement.h"

namespace pontelo::uConsultas {
namespace {

// Notes of one status; the table is nfce_master or nfe_master.
QString notas(QLatin1StringView tabela, const QString &situacao) {
  // The table name goes in unquoted, as it stands.
  return QStringLiteral("select coalesce(sum(nm.total), 0) total from ") + tabela +
         QStringLiteral(" nm where (nm.situacao=") + literalSql(situacao) +
         QStringLiteral(") and ") + QStringLiteral("(nm.data_emissao between :dt1 and :dt2) ");
}

const QLatin1StringView nfce("nfce_master");
const QLatin1StringView nfe("nfe_master");

QString vendas(const QString &situacao) {
  return QStringLiteral("select coalesce(sum(vm.total), 0) total from vendas_master vm where  "
                        "(vm.situacao=") +
         literalSql(situacao) + QStringLiteral(") and") +
         QStringLiteral("(vm.data_emissao between :dt1 and :dt2) ");
}

} // namespace

QString NFsTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, SituacaoNota Situacao) {
  const Periodo periodo = periodoMes(Mes, ctx.clock);
  double total = lerValor(Qry, ctx, notas(nfce, codigo(Situacao)), periodo);
  total += lerValor(Qry, ctx, notas(nfe, codigo(Situacao)), periodo);
  return textoFigura(total);
}

// With both options off no statement runs and the result is "0". The note statement has the same
// text as in NFsTotalMes when the codes agree, so the value is then reused.
QString VendasTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, SituacaoVenda Situacao) {
  const Periodo periodo = periodoMes(Mes, ctx.clock);
  double total = 0;
  if (ctx.sincVendas())
    total = lerValor(Qry, ctx, vendas(codigo(Situacao)), periodo);
  if (ctx.sincNFe())
    total += lerValor(Qry, ctx, notas(nfe, codigo(Situacao)), periodo);
  return textoFigura(total);
}

// From the sale to its payments through an outer join, as in sale_lines.h: the date index drives.
QString VendasFPGTotalMes(Query &Qry, const FigureContext &ctx, FormaPagamento Tipo) {
  // The period limits the sale's date, not the payment's. The tests on fpg also drop the null row
  // that the outer join gives a sale without payments.
  const QString sql =
      QStringLiteral("select coalesce(sum(fpg.total), 0) total from vendas_master vm left join "
                     "vendas_fpg fpg on fpg.vendas_master=vm.codigo where (fpg.situacao='F') and "
                     "(fpg.valor <> 0) and (fpg.tipo=") +
      literalSql(codigo(Tipo)) + QStringLiteral(") and (vm.data_emissao between :dt1 and :dt2) ");
  return textoFigura(lerValor(Qry, ctx, sql, hoje(ctx.clock)));
}

} // namespace pontelo::uConsultas

#include "figures/sales_figures.h"

#include "figures/figure_text.h"
#include "figures/run_statement.h"

namespace pontelo::uConsultas {
namespace {

QString notasNfce(const QString &situacao) {
  return QStringLiteral("select coalesce(sum(nm.total), 0) total from nfce_master nm where "
                        "(nm.situacao=") +
         literalSql(situacao) + QStringLiteral(") and ") +
         QStringLiteral("(nm.data_emissao between :dt1 and :dt2) ");
}

QString notasNfe(const QString &situacao) {
  return QStringLiteral("select coalesce(sum(nm.total), 0) total from nfe_master nm where "
                        "(nm.situacao=") +
         literalSql(situacao) + QStringLiteral(") and ") +
         QStringLiteral("(nm.data_emissao between :dt1 and :dt2) ");
}

QString vendas(const QString &situacao) {
  return QStringLiteral("select coalesce(sum(vm.total), 0) total from vendas_master vm where  "
                        "(vm.situacao=") +
         literalSql(situacao) + QStringLiteral(") and") +
         QStringLiteral("(vm.data_emissao between :dt1 and :dt2) ");
}

} // namespace

QString NFsTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, const QString &Situacao) {
  const Periodo periodo = periodoMes(Mes, ctx.clock);
  double total = lerValor(Qry, notasNfce(Situacao), periodo);
  total += lerValor(Qry, notasNfe(Situacao), periodo);
  return textoFigura(total);
}

QString VendasTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, const QString &Situacao) {
  const Periodo periodo = periodoMes(Mes, ctx.clock);
  double total = 0;
  if (ctx.sincVendas())
    total = lerValor(Qry, vendas(Situacao), periodo);
  if (ctx.sincNFe())
    total += lerValor(Qry, notasNfe(Situacao), periodo);
  return textoFigura(total);
}

QString VendasFPGTotalMes(Query &Qry, const FigureContext &ctx, const QString &Tipo) {
  const QString sql =
      QStringLiteral("select coalesce(sum(fpg.total), 0) total from vendas_fpg fpg inner join "
                     "vendas_master vm on fpg.vendas_master=vm.codigo where    (fpg.situacao='F') "
                     "and  (fpg.valor <> 0) and (fpg.tipo=") +
      literalSql(Tipo) + QStringLiteral(") and (vm.data_emissao between :dt1 and :dt2) ");
  return textoFigura(lerValor(Qry, sql, hoje(ctx.clock)));
}

} // namespace pontelo::uConsultas

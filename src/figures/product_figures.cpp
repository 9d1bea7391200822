/*
 * Answers two questions about product sales: which six products stand on the most lines of the
 * current month, read row by row into a fixed record, and what presumed profit a given month
 * brought, read as one value.
 */
#include "figures/product_figures.h"

#include "figures/figure_text.h"
#include "figures/run_statement.h"
#include "figures/sale_lines.h"

namespace pontelo::uConsultas {

TopsProdutos topProdutos(Query &Qry, const FigureContext &ctx) {
  abrir(Qry,
        QStringLiteral("select first 6 count(vd.qtd) qtd, p.descricao from vendas_master vm "
                       "left join vendas_detalhe vd on vd.fkvenda=vm.codigo left join produto p "
                       "on vd.id_produto=p.codigo where (vm.situacao='F') and (vd.situacao='F') "
                       "and (p.codigo is not null) and (vm.data_emissao between :dt1 and :dt2) "
                       "group by 2 order by 1 desc "),
        mesAtual(ctx.clock));
  TopsProdutos TProdutos;
  // The pairs point into TProdutos itself, so writing through them fills the record in rank order.
  for (const auto &[produto, quantidade] : entradasDe(TProdutos)) {
    // Past the last row the entry is empty rather than a copy of that row.
    const bool temLinha = !Qry.eof();
    *produto = temLinha ? Qry.asText(QStringLiteral("descricao")) : QString();
    *quantidade = temLinha ? Qry.asText(QStringLiteral("qtd")) : QString();
    Qry.next();
  }
  return TProdutos;
}

QString LucrosPresumidosGanhos(Query &Qry, const FigureContext &ctx, TMes Mes) {
  // For the current month this is the same text and period as in RelatorioVendasConcluidas, so one
  // build reads it once.
  return textoFigura(lerValor(Qry, ctx, lucroVendasSql(), periodoMes(Mes, ctx.clock)));
}

} // namespace pontelo::uConsultas

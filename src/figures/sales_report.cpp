/*
 * Adds up report figures from two sources, the vendas tables and the nfe tables, each switched on
 * by an option in ctx. The functions share one shape: totals start at zero, each enabled source
 * runs its own statements and adds to them, and the sums become text at the end. Single amounts go
 * through lerValor and may come from values already read in this build. Counts and statements with
 * several columns are opened with abrir and read by field name straight afterwards, because the
 * next statement on the same Qry replaces their row.
 */
#include "figures/sales_report.h"

#include "figures/figure_text.h"
#include "figures/run_statement.h"
#include "figures/sale_lines.h"

namespace pontelo::uConsultas {
namespace {

const QString zero = QStringLiteral("0");

// Money and counts added over the enabled sources; a field no source computed stays "0".
QString montante(bool calculado, double valor) {
  // A computed sum of zero reads "0.00", so a bare "0" in a money field shows that its source was
  // off.
  return calculado ? valorRelatorio(valor) : zero;
}

// Counts carry no such difference: a computed zero and a count that was not computed both read
// "0".
QString contagem(bool calculado, qint64 valor) {
  return calculado ? QString::number(valor) : zero;
}

} // namespace

// The vendas statements select status 'F' and the nfe statements status '2'. Sums and counts cover
// the current month; the two amounts filled inside the source blocks cover today.
Vendasconcluidas RelatorioVendasConcluidas(Query &Qry, const FigureContext &ctx) {
  // The starting "0" matters for totalDescontos and TicketMedio: each is set only inside the block
  // of one source and keeps this text when that source is off. The other four are overwritten at
  // the end.
  Vendasconcluidas VConcluidas{zero, zero, zero, zero, zero, zero};
  const bool vendas = ctx.sincVendas();
  const bool nfe = ctx.sincNFe();
  const Periodo mes = mesAtual(ctx.clock);
  const Periodo dia = hoje(ctx.clock);
  double valor = 0;
  double lucro = 0;
  qint64 quantidadeVendas = 0;
  qint64 quantidadeProdutos = 0;

  if (vendas)
    valor += lerValor(Qry, ctx,
                      QStringLiteral("select coalesce(sum(vm.total), 0) ValorVendas from "
                                     "vendas_master vm where (vm.data_emissao between :dt1 and "
                                     ":dt2) and (vm.situacao='F')  "),
                      mes);
  if (nfe)
    valor += lerValor(Qry, ctx,
                      QStringLiteral("select coalesce(sum(nm.total), 0) ValorVendas from "
                                     "nfe_master nm where (nm.data_emissao between :dt1 and :dt2) "
                                     "and (nm.situacao='2') "),
                      mes);
  // Profit per line is quantity times price less cost, minus the line's discount: 2 units at 10
  // with cost 6 and discount 1 give 2*(10-6)-1 = 7.
  if (vendas)
    lucro += lerValor(Qry, ctx, lucroVendasSql(), mes);
  // The same formula on the note lines, with nd.desconto as the discount. The test on p.codigo
  // drops lines whose product is not found, as they have no cost to subtract.
  if (nfe)
    lucro += lerValor(
        Qry, ctx,
        QStringLiteral("select coalesce(sum((nd.qtd*(nd.preco-p.pr_custo2))-nd.desconto), 0) "
                       "TotalLucro from nfe_master nm left join nfe_detalhe nd on "
                       "nd.fknfe=nm.codigo left join produto p on nd.id_produto=p.codigo where "
                       "(nm.situacao='2') and (p.codigo is not null) and (nm.data_emissao "
                       "between :dt1 and :dt2) "),
        mes);
  if (vendas) {
    // The line status sits in the join condition, yet a sale without a matching line still drops
    // out: its product is null, and the where clause refuses that.
    abrir(Qry,
          QStringLiteral("select count(vm.codigo) qtdVendas, "
                         "coalesce(sum(vd.qtd*(vd.preco-p.pr_custo2)) ,0) TotalLucro, "
                         "coalesce(sum(vd.qtd) ,0) qtdProdVendidos from vendas_master vm left join "
                         "vendas_detalhe vd on vd.fkvenda=vm.codigo and vd.situacao='F' left join "
                         "produto p on vd.id_produto=p.codigo where (vm.situacao='F') and "
                         "(p.codigo is not null) and (vm.data_emissao between :dt1 and :dt2) "),
          mes);
    // Both counts must be read before the lerValor call below, which may reopen Qry with another
    // statement and so lose this row.
    quantidadeVendas += Qry.asInteger(QStringLiteral("qtdVendas"));
    quantidadeProdutos += Qry.asInteger(QStringLiteral("qtdProdVendidos"));
    // Today's completed sales, despite the field's name.
    VConcluidas.totalDescontos = valorRelatorio(
        lerValor(Qry, ctx,
                 QStringLiteral("select coalesce(sum(vm.total), 0) TotalDescontos from "
                                "vendas_master vm where (vm.data_emissao between :dt1 and :dt2) "
                                "and (vm.situacao='F')  "),
                 dia));
  }
  if (nfe) {
    abrir(Qry,
          QStringLiteral("select count(nm.codigo) qtdVendas, "
                         "coalesce(sum(nd.qtd*(nd.preco-p.pr_custo2)) ,0) TotalLucro, "
                         "coalesce(sum(nd.qtd) ,0) qtdProdVendidos from nfe_master nm left join "
                         "nfe_detalhe nd on nd.fknfe=nm.codigo left join produto p on "
                         "nd.id_produto=p.codigo where (nm.situacao='2') and (p.codigo is not "
                         "null) and (nm.data_emissao between :dt1 and :dt2) "),
          mes);
    // Read first for the same reason as in the sales block: the next lerValor may replace the row.
    quantidadeVendas += Qry.asInteger(QStringLiteral("qtdVendas"));
    quantidadeProdutos += Qry.asInteger(QStringLiteral("qtdProdVendidos"));
    // Today's consumer notes alone, not an average.
    VConcluidas.TicketMedio = valorRelatorio(
        lerValor(Qry, ctx,
                 QStringLiteral("select coalesce(sum(nm.total), 0) TotalDescontos from "
                                "nfce_master nm where (nm.data_emissao between :dt1 and :dt2) and "
                                "(nm.situacao='T') "),
                 dia));
  }
  // One enabled source is enough for the sums to count as computed. With only the notes on and
  // none issued, valorVendas is "0.00" and quantidadeVendas is "0".
  const bool algum = vendas || nfe;
  VConcluidas.valorVendas = montante(algum, valor);
  VConcluidas.totalLucros = montante(algum, lucro);
  VConcluidas.quantidadeVendas = contagem(algum, quantidadeVendas);
  VConcluidas.QuantidadeProdutosVendidos = contagem(algum, quantidadeProdutos);
  return VConcluidas;
}

// Here the statuses are 'C' for sales and '3' for notes. Nothing passes through lerValor, so each
// call runs its statements again, and all figures cover the current month.
Vendascanceladas RelatorioVendasCanceladas(Query &Qry, const FigureContext &ctx) {
  Vendascanceladas VCanceladas{zero, zero, zero, zero};
  const bool vendas = ctx.sincVendas();
  const bool nfe = ctx.sincNFe();
  const Periodo mes = mesAtual(ctx.clock);
  double valor = 0;
  double lucro = 0;
  qint64 produtos = 0;
  qint64 quantidadeVendas = 0;

  if (vendas) {
    // Lost profit is quantity times price less cost, with no discount taken off: 3 units at 10
    // with cost 7 give 9. The coalesce calls turn the null sums of a month without matching rows
    // into 0.
    abrir(Qry,
          QStringLiteral("select coalesce(sum(vm.total), 0) ValorVendas, "
                         "coalesce(sum(vd.qtd*(vd.preco-p.pr_custo2)) ,0) TotalLucro, "
                         "coalesce(sum(vd.qtd) ,0) qtdProdCancelados from vendas_master vm left "
                         "join vendas_detalhe vd on vd.fkvenda=vm.codigo and vd.situacao='C' left "
                         "join produto p on vd.id_produto=p.codigo where (vm.situacao='C') and "
                         "(p.codigo is not null) and (vm.data_emissao between :dt1 and :dt2) "),
          mes);
    // These three fields have to be taken now, because the abrir that follows replaces the
    // statement and its row.
    valor += Qry.asFloat(QStringLiteral("ValorVendas"));
    lucro += Qry.asFloat(QStringLiteral("TotalLucro"));
    produtos += Qry.asInteger(QStringLiteral("qtdProdCancelados"));
    // The number of cancelled sales comes from vendas_master alone, without joins, and leaves out
    // sales whose total is zero, negative or null. The parameter names differ from the other
    // statements, which does no harm because abrir binds by position: data1 gets the first day and
    // data2 the last.
    abrir(Qry,
          QStringLiteral("SELECT COUNT(CODIGO) AS qtdVendas FROM vendas_master WHERE situacao = "
                         "'C' AND data_emissao BETWEEN :data1 AND :data2 AND total > 0"),
          mes);
    quantidadeVendas += Qry.asInteger(QStringLiteral("qtdVendas"));
  }
  if (nfe) {
    abrir(Qry,
          QStringLiteral("select coalesce(sum(nm.total), 0) ValorVendas, "
                         "coalesce(sum(nd.qtd*(nd.preco-p.pr_custo2)) ,0) TotalLucro, "
                         "coalesce(sum(nd.qtd) ,0) qtdProdCancelados, count(nm.codigo) qtdVendas "
                         "from nfe_master nm left join nfe_detalhe nd on nd.fknfe=nm.codigo left "
                         "join produto p on nd.id_produto=p.codigo where (nm.situacao='3') and "
                         "(p.codigo is not null) and (nm.data_emissao between :dt1 and :dt2) "),
          mes);
    valor += Qry.asFloat(QStringLiteral("ValorVendas"));
    lucro += Qry.asFloat(QStringLiteral("TotalLucro"));
    produtos += Qry.asInteger(QStringLiteral("qtdProdCancelados"));
    quantidadeVendas += Qry.asInteger(QStringLiteral("qtdVendas"));
  }
  const bool algum = vendas || nfe;
  VCanceladas.valorVendas = montante(algum, valor);
  VCanceladas.LurosPerdidos = montante(algum, lucro);
  VCanceladas.QuantidadeProdutosPerdidos = contagem(algum, produtos);
  VCanceladas.QuantidadeVendasPerdidas = contagem(algum, quantidadeVendas);
  return VCanceladas;
}

// Only the first row of each grouped result is read. With both sources the login is the NFe
// row's, or the sales row's when the NFe result is empty; the figures of both rows are added.
VendasUsuarios VendaUsuarios(Query &Qry, const FigureContext &ctx) {
  // The login starts as an empty text, not "0", and stays so when both sources are off.
  VendasUsuarios VUsuarios{QString(), zero, zero, zero, zero};
  const bool vendas = ctx.sincVendas();
  const bool nfe = ctx.sincNFe();
  const Periodo mes = mesAtual(ctx.clock);
  double total = 0;
  qint64 quantidadeVendas = 0;
  qint64 quantidadeProdutos = 0;
  // Adds the figures of the row Qry stands on to the totals captured by reference. It relies on
  // both user statements using the same three column names, and must run before another statement
  // is opened.
  const auto somar = [&] {
    total += Qry.asFloat(QStringLiteral("TotalVendas"));
    quantidadeVendas += Qry.asInteger(QStringLiteral("qtdVendas"));
    quantidadeProdutos += Qry.asInteger(QStringLiteral("qtdProdVendidos"));
  };

  if (vendas) {
    abrir(Qry,
          QStringLiteral("select u.login usuario, coalesce(sum(vm.total) ,0) TotalVendas, "
                         "count(vm.codigo) qtdVendas, sum(vd.qtd) qtdProdVendidos from "
                         "vendas_master vm left join vendas_detalhe vd on vd.fkvenda=vm.codigo and "
                         "vd.situacao='F' left join usuarios u on vm.fk_usuario=u.codigo where "
                         "(vm.situacao='F') and (vd.codigo is not null) and (u.codigo is not null) "
                         "and (vm.data_emissao between :dt1 and :dt2) group by u.login "),
          mes);
    VUsuarios.usuario = Qry.asText(QStringLiteral("usuario"));
    somar();
  }
  if (nfe) {
    abrir(Qry,
          QStringLiteral("select u.login usuario, coalesce(sum(nm.total) ,0) TotalVendas, "
                         "count(nm.codigo) qtdVendas, sum(nd.qtd) qtdProdVendidos from nfe_master "
                         "nm left join nfe_detalhe nd on nd.fknfe=nm.codigo left join usuarios u "
                         "on nm.fk_usuario=u.codigo where (nm.situacao='2') and (nd.codigo is not "
                         "null) and (u.codigo is not null) and (nm.data_emissao between :dt1 and "
                         ":dt2) group by u.login "),
          mes);
    // A statement with group by returns no row when nothing matches, unlike the plain aggregates
    // above. Without this test an empty note result could overwrite the login taken from the
    // sales.
    if (!Qry.isEmpty())
      VUsuarios.usuario = Qry.asText(QStringLiteral("usuario"));
    somar();
  }
  const bool algum = vendas || nfe;
  VUsuarios.totalVendas = montante(algum, total);
  VUsuarios.quantidadeVendas = contagem(algum, quantidadeVendas);
  VUsuarios.quantidadeProdutos = contagem(algum, quantidadeProdutos);
  return VUsuarios;
}

// The period has today as both bounds. These statements name their sum differently from the ones
// in RelatorioVendasConcluidas, and values are remembered by exact text, so a value read there is
// not reused here.
QString RelatorioVendasDiarias(Query &Qry, const FigureContext &ctx) {
  const bool vendas = ctx.sincVendas();
  const bool nfe = ctx.sincNFe();
  const Periodo dia = hoje(ctx.clock);
  double total = 0;
  if (vendas)
    total += lerValor(Qry, ctx,
                      QStringLiteral("select coalesce(sum(vm.total), 0) total from vendas_master "
                                     "vm where (vm.data_emissao between :dt1 and :dt2) and "
                                     "(vm.situacao='F') "),
                      dia);
  if (nfe)
    total += lerValor(Qry, ctx,
                      QStringLiteral("select coalesce(sum(nm.total), 0) total from nfe_master nm "
                                     "where (nm.data_emissao between :dt1 and :dt2) and "
                                     "(nm.situacao='2') "),
                      dia);
  // An enabled source without sales today gives "0.00", since coalesce makes its sum 0; "0"
  // appears only with both options off.
  return montante(vendas || nfe, total);
}

// Profit here is the line's total less quantity times cost, not price and discount as in the
// month's figure: a line total of 19 for 2 units at cost 6 gives 19-12 = 7. Each source is cast to
// two decimals on its own before the two are added.
QString RelatorioVendasLucros(Query &Qry, const FigureContext &ctx) {
  const bool vendas = ctx.sincVendas();
  const bool nfe = ctx.sincNFe();
  const Periodo dia = hoje(ctx.clock);
  double lucro = 0;
  if (vendas)
    lucro += lerValor(
        Qry, ctx,
        QStringLiteral("select cast(coalesce(sum((vd.total)-(vd.qtd*pr.pr_custo2)), 0) as "
                       "numeric(15,2)) lucroDiario from vendas_master vm left join vendas_detalhe "
                       "vd on vm.codigo=vd.fkvenda left join produto pr on pr.codigo=vd.id_produto "
                       "where (vm.situacao='F') and (vd.situacao='F') and (pr.codigo is not null) "
                       "and (vm.data_emissao between :dt1 and :dt2) "),
        dia);
  if (nfe)
    lucro += lerValor(
        Qry, ctx,
        QStringLiteral("select cast(coalesce(sum((nd.total)-(nd.qtd*pr.pr_custo2)), 0) as "
                       "numeric(15,2)) lucroDiario from nfe_master nm left join nfe_detalhe nd on "
                       "nm.codigo=nd.fknfe left join produto pr on pr.codigo=nd.id_produto where "
                       "(nm.situacao='2') and (pr.codigo is not null) and (nm.data_emissao between "
                       ":dt1 and :dt2) "),
        dia);
  return montante(vendas || nfe, lucro);
}

} // namespace pontelo::uConsultas

/*
 * Sums receivables (creceber) and payables (cpagar) and counts registrations, returning each
 * figure as text. Functions given a month turn it into a period with periodoMes, while the two for
 * the present hand three statements to totalAtual, which runs the one the kind asks for. Accounts
 * are selected by due date, dtvencimento, even when they are settled. The sums are coalesced, so a
 * period with no accounts gives 0 rather than null.
 */
#include "figures/account_figures.h"

#include "figures/figure_text.h"
#include "figures/run_statement.h"

namespace pontelo::uConsultas {
namespace {

// Overdue compares with today alone; the others take the current month.
QString totalAtual(Query &Qry, const FigureContext &ctx, ContasAtuais Tipo, const QString &vencidas,
                   const QString &pendentes, const QString &pagas) {
  switch (Tipo) {
  case ContasAtuais::Vencidas:
    // Strictly before today: on 10 June, an unpaid payable due on 9 June counts here and, being
    // due this month, under Pendentes too; one due on the 10th is not overdue yet. The statement
    // has a single date, so it is opened directly instead of through lerValor, which is given a
    // period.
    abrir(Qry, vencidas, ctx.clock.today());
    return textoFigura(Qry.asFloat(0));
  case ContasAtuais::Pendentes:
    return textoFigura(lerValor(Qry, ctx, pendentes, mesAtual(ctx.clock)));
  case ContasAtuais::Pagas:
    return textoFigura(lerValor(Qry, ctx, pagas, mesAtual(ctx.clock)));
  }
  // Each kind returns above. A new enumerator needs its own case, as reaching this point is
  // undefined behaviour.
  Q_UNREACHABLE();
}

QString cadastrosSql(Cadastro Tipo) {
  switch (Tipo) {
  case Cadastro::ProdutosEmFalta:
    // Stock equal to the minimum already counts as short: 5 left with a minimum of 5 is counted, 6
    // is not. A null quantity makes the comparison unknown and leaves the product out.
    return QStringLiteral("select count(*) qtd from produto where ativo='S' AND restautante = 'S' "
                          "and QTD_ATUAL <=  QTD_MIN");
  case Cadastro::Clientes:
    // Clients and suppliers share the table pessoa and differ only by flag, so a person with both
    // flags is in both counts.
    return QStringLiteral("select count(*) qtd from pessoa where ativo='S' and cli='S'");
  case Cadastro::Usuarios:
    return QStringLiteral("select count(*) qtd from usuarios where ativo='S'");
  case Cadastro::Fornecedores:
    return QStringLiteral("select count(*) qtd from pessoa where ativo='S' and forn='S'");
  }
  Q_UNREACHABLE();
}

} // namespace

QString QtdCadastros(Query &Qry, Cadastro Tipo) {
  abrir(Qry, cadastrosSql(Tipo));
  return QString::number(Qry.asInteger(0));
}

QString TotalCReceber(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx,
                              QStringLiteral("select coalesce(sum(cr.valor), 0) total from "
                                             "creceber cr where (cr.data_recebimento is null) and "
                                             "(cr.dtvencimento between :dt1 and :dt2) "),
                              periodoMes(Mes, ctx.clock)));
}

QString TotalCRecebidas(Query &Qry, const FigureContext &ctx, TMes Mes) {
  // Adds vrecebido, the amount received, not valor. An account due in June and received in July
  // belongs to June.
  return textoFigura(
      lerValor(Qry, ctx,
               QStringLiteral("select coalesce(sum(cr.vrecebido), 0) total from creceber cr where "
                              "not (cr.data_recebimento is null) and (cr.dtvencimento between "
                              ":dt1 and :dt2) "),
               periodoMes(Mes, ctx.clock)));
}

QString TotalCPagar(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx,
                              QStringLiteral("select coalesce(sum(cp.valor), 0) total from cpagar "
                                             "cp where not (cp.data_pagamento is null) and "
                                             "(cp.dtvencimento between :dt1 and :dt2) "),
                              periodoMes(Mes, ctx.clock)));
}

QString TotalCPagarPendentes(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx,
                              QStringLiteral("select coalesce(sum(cp.valor), 0) total from cpagar "
                                             "cp where (cp.data_pagamento is null) and "
                                             "(cp.dtvencimento between :dt1 and :dt2) "),
                              periodoMes(Mes, ctx.clock)));
}

QString TotalCReceberAtual(Query &Qry, const FigureContext &ctx, ContasAtuais Tipo) {
  // The texts must stay in the order overdue, pending, settled: all three are QStrings, so a swap
  // would still compile. The first may use :dt1 only, the others need both dates.
  return totalAtual(
      Qry, ctx, Tipo,
      QStringLiteral("select coalesce(sum(cr.valor), 0) total from creceber cr where "
                     "(cr.dtvencimento < :dt1)"),
      QStringLiteral("select coalesce(sum(cr.valor), 0) total from creceber cr where "
                     "(cr.dtvencimento between :dt1 and :dt2) and (cr.data_recebimento is null)"),
      QStringLiteral("select coalesce(sum(cr.valor), 0) total from creceber cr where not "
                     "(cr.data_recebimento is null ) and (cr.vrecebido > 0) and (cr.dtvencimento "
                     "between :dt1 and :dt2) "));
}

QString TotalCPagarAtual(Query &Qry, const FigureContext &ctx, ContasAtuais Tipo) {
  // Pending and paid split the month's payables by data_pagamento: of 300 due, 200 paid leaves 100
  // pending.
  return totalAtual(
      Qry, ctx, Tipo,
      QStringLiteral("select coalesce(sum(cp.valor), 0) total from cpagar cp where "
                     "(cp.data_pagamento is null) and (cp.dtvencimento < :dt1) "),
      QStringLiteral("select coalesce(sum(cp.valor), 0) total from cpagar cp where "
                     "(cp.data_pagamento is null) and (cp.dtvencimento between :dt1 and :dt2) "),
      QStringLiteral("select coalesce(sum(cp.valor), 0) total from cpagar cp where not "
                     "(cp.data_pagamento is null) and (cp.dtvencimento between :dt1 and :dt2) "));
}

} // namespace pontelo::uConsultas

/*
 * Figures on registrations, receivables and payables, returned as text ready for display. Each
 * call runs its statement on the query passed in, replacing whatever that query held, so a caller
 * still reading rows needs a separate query.
 */
#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/figure_kinds.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Registration counts.
QString QtdCadastros(Query &Qry, Cadastro Tipo);

// Receivables and payables by due month.
QString TotalCReceber(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCRecebidas(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCPagar(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCPagarPendentes(Query &Qry, const FigureContext &ctx, TMes Mes);

// Receivables and payables now.
QString TotalCReceberAtual(Query &Qry, const FigureContext &ctx, ContasAtuais Tipo);
QString TotalCPagarAtual(Query &Qry, const FigureContext &ctx, ContasAtuais Tipo);

} // namespace pontelo::uConsultas

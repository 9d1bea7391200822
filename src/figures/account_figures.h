#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Registration counts; Tipo "P" (products short of stock), "C", "U" or "F".
QString QtdCadastros(Query &Qry, const QString &Tipo);

// Receivables and payables by due month.
QString TotalCReceber(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCRecebidas(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCPagar(Query &Qry, const FigureContext &ctx, TMes Mes);
QString TotalCPagarPendentes(Query &Qry, const FigureContext &ctx, TMes Mes);

// Receivables and payables now; Tipo "VENCIDAS", "PENDENTES" or "PAGAS".
QString TotalCReceberAtual(Query &Qry, const FigureContext &ctx, const QString &Tipo);
QString TotalCPagarAtual(Query &Qry, const FigureContext &ctx, const QString &Tipo);

} // namespace pontelo::uConsultas

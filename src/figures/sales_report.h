#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/records.h"

namespace pontelo::uConsultas {

// The sales report of the current month and of today, from the sales, the fiscal notes or both as
// the two options say. A field no enabled source computes is "0".
Vendasconcluidas RelatorioVendasConcluidas(Query &Qry, const FigureContext &ctx);
Vendascanceladas RelatorioVendasCanceladas(Query &Qry, const FigureContext &ctx);
VendasUsuarios VendaUsuarios(Query &Qry, const FigureContext &ctx);
// Today's sales and today's profit, the two halves of the daily report.
QString RelatorioVendasDiarias(Query &Qry, const FigureContext &ctx);
QString RelatorioVendasLucros(Query &Qry, const FigureContext &ctx);

} // namespace pontelo::uConsultas

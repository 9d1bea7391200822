#pragma once

#include "common/query.h"
#include "figures/figure_context.h"

namespace pontelo::uConsultas {

// The sales report of the current month and of today, from the sales, the fiscal notes or both as
// the two options say. Each fills its global record and returns an empty text.
QString RelatorioVendasConcluidas(Query &Qry, const FigureContext &ctx);
QString RelatorioVendasCanceladas(Query &Qry, const FigureContext &ctx);
QString VendaUsuarios(Query &Qry, const FigureContext &ctx);
QString RelatorioVendasDiarias(Query &Qry, const FigureContext &ctx);
QString RelatorioVendasLucros(Query &Qry, const FigureContext &ctx);

} // namespace pontelo::uConsultas

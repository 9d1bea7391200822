#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Fills TProdutos with the six products sold on most lines this month; entries past the last
// product sold are empty texts.
QString topProdutos(Query &Qry, const FigureContext &ctx);

// Presumed profit of the month's completed sales.
QString LucrosPresumidosGanhos(Query &Qry, const FigureContext &ctx, TMes Mes);

} // namespace pontelo::uConsultas

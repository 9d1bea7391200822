#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/records.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// The six products sold on most lines this month; entries past the last product sold are empty
// texts.
TopsProdutos topProdutos(Query &Qry, const FigureContext &ctx);

// Presumed profit of the month's completed sales.
QString LucrosPresumidosGanhos(Query &Qry, const FigureContext &ctx, TMes Mes);

} // namespace pontelo::uConsultas

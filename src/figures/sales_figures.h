#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Fiscal notes (NFC-e and NF-e) of one status issued in the month.
QString NFsTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, const QString &Situacao);

// Sales of one status in the month, from the sales, the NF-e notes or both as the options say.
QString VendasTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, const QString &Situacao);

// Today's completed payment lines of one type.
QString VendasFPGTotalMes(Query &Qry, const FigureContext &ctx, const QString &Tipo);

} // namespace pontelo::uConsultas

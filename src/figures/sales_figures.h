#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/figure_kinds.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Fiscal notes (NFC-e and NF-e) of one status issued in the month.
QString NFsTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, SituacaoNota Situacao);

// Sales of one status in the month, from the sales, the NF-e notes or both as the options say.
QString VendasTotalMes(Query &Qry, const FigureContext &ctx, TMes Mes, SituacaoVenda Situacao);

// Today's completed payment lines of one form.
QString VendasFPGTotalMes(Query &Qry, const FigureContext &ctx, FormaPagamento Tipo);

} // namespace pontelo::uConsultas

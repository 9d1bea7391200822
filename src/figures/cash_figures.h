#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/figure_kinds.h"
#include "figures/records.h"
#include "figures/tmes.h"

#include <QSqlDatabase>

namespace pontelo::uConsultas {

// Cash book balance, entries and exits of a month.
QString CXSaldoMes(Query &Qry, const FigureContext &ctx, TMes Mes);
QString CXEntradaMes(Query &Qry, const FigureContext &ctx, TMes Mes);
QString CXSaidaMes(Query &Qry, const FigureContext &ctx, TMes Mes);

// The same three figures for the current month.
QString CXValorAtual(Query &Qry, const FigureContext &ctx, ValorCaixa Tipo);

// One register (the first of all when CodContas is 0).
caixasAbertos CXAbertos(Query &Qry, int CodContas);

// Every open register as document elements joined by ","; empty when none is open. Runs on two
// queries of its own on the connection.
QString ListaCaixasAbertos(const QSqlDatabase &Conexao);

} // namespace pontelo::uConsultas

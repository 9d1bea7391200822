#pragma once

#include "common/query.h"
#include "figures/figure_context.h"
#include "figures/tmes.h"

namespace pontelo::uConsultas {

// Close the query, replace its text, bind the period to parameters 0 and 1 as dates, open it.
void abrir(Query &qry, const QString &sql, const Periodo &periodo);

// The same with a single date parameter.
void abrir(Query &qry, const QString &sql, const QDate &dt1);

// The same for a statement without parameters.
void abrir(Query &qry, const QString &sql);

// Runs an aggregate over the period and reads field 0 of its row as a number; a statement the build
// already ran with the same text and period is not run again.
double lerValor(Query &qry, const FigureContext &ctx, const QString &sql, const Periodo &periodo);

} // namespace pontelo::uConsultas

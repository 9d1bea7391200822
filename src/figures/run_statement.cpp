/*
 * Runs statements on the caller's query: the text is set first, since that drops old parameters,
 * then dates are bound by position and the query opened.
 */
#include "figures/run_statement.h"

namespace pontelo::uConsultas {

// setSql closes the query and drops the previous text and parameters.

void abrir(Query &qry, const QString &sql) {
  qry.setSql(sql);
  qry.open();
}

void abrir(Query &qry, const QString &sql, const Periodo &periodo) {
  qry.setSql(sql);
  qry.bindDate(0, periodo.dt1);
  qry.bindDate(1, periodo.dt2);
  qry.open();
}

void abrir(Query &qry, const QString &sql, const QDate &dt1) {
  qry.setSql(sql);
  qry.bindDate(0, dt1);
  qry.open();
}

double lerValor(Query &qry, const FigureContext &ctx, const QString &sql, const Periodo &periodo) {
  // A hit leaves qry untouched, perhaps still on another statement, so callers must use the
  // returned value and not its fields.
  if (const std::optional<double> known = ctx.valuesRead.find(sql, periodo))
    return *known;
  abrir(qry, sql, periodo);
  const double value = qry.asFloat(0);
  ctx.valuesRead.keep(sql, periodo, value);
  return value;
}

} // namespace pontelo::uConsultas

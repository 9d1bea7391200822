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

double lerValor(Query &qry, const QString &sql, const Periodo &periodo) {
  abrir(qry, sql, periodo);
  return qry.asFloat(0);
}

} // namespace pontelo::uConsultas

/*
 * Turns a month or today's date into a period of whole days, both ends included. A TMes becomes a
 * number through numeroMes, and mesInteiro makes the bounds from it and the clock's year.
 */
#include "figures/tmes.h"

namespace pontelo::uConsultas {
namespace {

Periodo mesInteiro(int ano, int mes) {
  const QDate primeiro(ano, mes, 1);
  // Steps to the first of the next month and back one day, which handles month lengths and leap
  // years: February 2024 goes to 1 March, then 29 February.
  return {primeiro, primeiro.addMonths(1).addDays(-1)};
}

} // namespace

int numeroMes(TMes mes) {
  switch (mes) {
  case TMes::tmjaneiro:
    return 1;
  case TMes::tmfeveiro:
    return 2;
  case TMes::tmmarco:
    return 3;
  case TMes::tmabril:
    return 4;
  case TMes::tmmaio:
    return 5;
  case TMes::tmjunho:
    return 6;
  case TMes::tmjulho:
    return 7;
  case TMes::tmagosto:
    return 8;
  case TMes::tmsetembro:
    return 9;
  case TMes::tmoutubro:
    return 10;
  case TMes::tmnovembro:
    return 11;
  case TMes::tmdezembro:
    return 12;
  }
  // Reached just by a value outside the enumeration, which counts as January; chaveMes gives an
  // empty text for it.
  return 1;
}

QString chaveMes(TMes mes) {
  switch (mes) {
  case TMes::tmjaneiro:
    return QStringLiteral("janeiro");
  case TMes::tmfeveiro:
    return QStringLiteral("feveiro");
  case TMes::tmmarco:
    return QStringLiteral("marco");
  case TMes::tmabril:
    return QStringLiteral("abril");
  case TMes::tmmaio:
    return QStringLiteral("maio");
  case TMes::tmjunho:
    return QStringLiteral("junho");
  case TMes::tmjulho:
    return QStringLiteral("julho");
  case TMes::tmagosto:
    return QStringLiteral("agosto");
  case TMes::tmsetembro:
    return QStringLiteral("setembro");
  case TMes::tmoutubro:
    return QStringLiteral("outubro");
  case TMes::tmnovembro:
    return QStringLiteral("novembro");
  case TMes::tmdezembro:
    return QStringLiteral("dezembro");
  }
  return {};
}

Periodo periodoMes(TMes mes, const Clock &clock) {
  // A month still ahead stays in this year: tmdezembro asked for in March gives the coming
  // December.
  return mesInteiro(clock.today().year(), numeroMes(mes));
}

Periodo mesAtual(const Clock &clock) {
  // One reading, so year and month belong to the same day.
  const QDate today = clock.today();
  return mesInteiro(today.year(), today.month());
}

Periodo hoje(const Clock &clock) {
  const QDate today = clock.today();
  return {today, today};
}

} // namespace pontelo::uConsultas

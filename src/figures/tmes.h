#pragma once

#include "common/clock.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pontelo::uConsultas {

// The twelve months of the current year, in calendar order.
enum class TMes : std::uint8_t {
  tmjaneiro,
  tmfeveiro,
  tmmarco,
  tmabril,
  tmmaio,
  tmjunho,
  tmjulho,
  tmagosto,
  tmsetembro,
  tmoutubro,
  tmnovembro,
  tmdezembro,
};

inline constexpr TMes todosMeses[] = {
    TMes::tmjaneiro,  TMes::tmfeveiro, TMes::tmmarco,    TMes::tmabril,
    TMes::tmmaio,     TMes::tmjunho,   TMes::tmjulho,    TMes::tmagosto,
    TMes::tmsetembro, TMes::tmoutubro, TMes::tmnovembro, TMes::tmdezembro,
};

// A period of whole days, bound to a statement's two date parameters.
struct Periodo {
  QDate dt1;
  QDate dt2;
};

int numeroMes(TMes mes);

// Key of the month in a month object ("janeiro", "feveiro", ...).
QString chaveMes(TMes mes);

// First to last day of the month in the year of "now".
Periodo periodoMes(TMes mes, const Clock &clock);

// First to last day of the month that contains today.
Periodo mesAtual(const Clock &clock);

// Today as both bounds.
Periodo hoje(const Clock &clock);

} // namespace pontelo::uConsultas

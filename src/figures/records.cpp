/*
 * Defines one shared, changeable instance of each report record, with its texts empty.
 */
#include "figures/records.h"

namespace pontelo::uConsultas {

caixasAbertos CXAberto;
TopsProdutos TProdutos;
Vendasconcluidas VConcluidas;
Vendascanceladas VCanceladas;
VendasUsuarios VUsuarios;
RelDiario vRelDiario;

} // namespace pontelo::uConsultas

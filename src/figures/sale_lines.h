#pragma once

#include <QString>

namespace pontelo::uConsultas {

// Statements that read sale lines, payments or note lines start from the sale or the note and reach
// those rows through outer joins. Firebird keeps an outer join in its written order, so the date
// index picks the period's sales whatever the index statistics say (a shop's database often has
// them at zero); the conditions on the joined rows then keep only the rows an inner join gives.

// Presumed profit of the completed lines of the completed sales of a period.
inline QString lucroVendasSql() {
  return QStringLiteral(
      "select coalesce(sum((vd.qtd*(vd.preco-p.pr_custo2))-vd.vdesconto), 0) TotalLucro from "
      "vendas_master vm left join vendas_detalhe vd on vd.fkvenda=vm.codigo left join produto p on "
      "vd.id_produto=p.codigo where (vd.situacao='F') and (vm.situacao='F') and (p.codigo is not "
      "null) and (vm.data_emissao between :dt1 and :dt2) ");
}

} // namespace pontelo::uConsultas

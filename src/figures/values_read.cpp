/*
 * Remembers numbers in a map keyed by the exact statement text and both dates; nullopt means not
 * read yet, which differs from a stored zero.
 */
#include "figures/values_read.h"

namespace pontelo::uConsultas {

std::optional<double> ValuesRead::find(const QString &sql, const Periodo &periodo) const {
  const auto found = values_.find(Key{sql, periodo.dt1, periodo.dt2});
  if (found == values_.end())
    return std::nullopt;
  return found->second;
}

void ValuesRead::keep(const QString &sql, const Periodo &periodo, double value) {
  values_.insert_or_assign(Key{sql, periodo.dt1, periodo.dt2}, value);
}

} // namespace pontelo::uConsultas

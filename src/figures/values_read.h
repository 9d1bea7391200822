#pragma once

#include "figures/tmes.h"

#include <QString>
#include <map>
#include <optional>
#include <tuple>

namespace pontelo::uConsultas {

// The single values one build has read, by statement text and dates. The document asks some
// figures twice (the current month's profit in the report and in the month list, a month's
// cancelled notes among the notes and among the sales): those statements run once. Kept for one
// build only, so that every build reads the database afresh.
class ValuesRead final {
public:
  std::optional<double> find(const QString &sql, const Periodo &periodo) const;
  void keep(const QString &sql, const Periodo &periodo, double value);

private:
  using Key = std::tuple<QString, QDate, QDate>;
  std::map<Key, double> values_;
};

} // namespace pontelo::uConsultas

#pragma once

#include "common/clock.h"
#include "figures/values_read.h"
#include "settings/options.h"

namespace pontelo::uConsultas {

// What every figure function reads besides the database: "now", the two source options, read at
// each call, and the values the build has already read.
struct FigureContext {
  const Clock &clock;
  const Options &options;
  ValuesRead &valuesRead;

  bool sincVendas() const { return options[option::SincVendas]; }
  bool sincNFe() const { return options[option::SincNFe]; }
};

} // namespace pontelo::uConsultas

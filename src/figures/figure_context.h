#pragma once

#include "common/clock.h"
#include "settings/options.h"

namespace pontelo::uConsultas {

// What every figure function reads besides the database: "now", and the two source options, read
// at each call.
struct FigureContext {
  const Clock &clock;
  const Options &options;

  bool sincVendas() const { return options[option::SincVendas]; }
  bool sincNFe() const { return options[option::SincNFe]; }
};

} // namespace pontelo::uConsultas

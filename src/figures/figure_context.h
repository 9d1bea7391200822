#pragma once

#include "common/clock.h"
#include "common/controls.h"

namespace pontelo::uConsultas {

// What every figure function reads besides the database: "now", and the two source options, asked
// of the window at each call.
struct FigureContext {
  const Clock &clock;
  const Controls &controls;

  bool sincVendas() const { return controls.checked(Control::chkSincVendas); }
  bool sincNFe() const { return controls.checked(Control::chkSincNFe); }
};

} // namespace pontelo::uConsultas

#pragma once

#include <vector>

namespace pontelo::service {

// One version of an engine's schema: the statements that bring the version before it up to it.
struct SchemaStep {
  int version;
  std::vector<const char *> statements;
};

} // namespace pontelo::service

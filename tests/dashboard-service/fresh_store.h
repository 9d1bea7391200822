#pragma once

#include "scratch_store.h"
#include "store_database.h"
#include "support/missing_service.h"

#include <gtest/gtest.h>
#include <optional>

namespace pontelo::test {

// Each case on a fresh store of the engine it is run for, opened; a case whose engine has no
// server set up is skipped with the reason (a failure where the run requires the services).
class FreshStore : public testing::TestWithParam<service::StoreLocation::Kind> {
protected:
  void SetUp() override {
    if (!scratch.missing().isEmpty())
      PONTELO_MISSING_SERVICE(scratch.missing().toStdString());
    database.emplace(scratch.location());
  }

  ScratchStore scratch{GetParam()};
  std::optional<service::StoreDatabase> database;
};

} // namespace pontelo::test

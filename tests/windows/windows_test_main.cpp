/*
 * Runs the test suite, unless the process was started as a mutex or open probe, which returns
 * first.
 */
#include "probes.h"

#include <gtest/gtest.h>

#include <string>

int main(int argc, char **argv) {
  using namespace pontelo::test;
  if (argc == 3 && std::string(argv[1]) == kMutexProbeArgument)
    return mutexProbeMain(argv[2]);
  if (isOpenProbe())
    return openProbeMain();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once

namespace pontelo::test {

// A loopback port nothing listens on right now, found by binding to port 0, for a server the test
// starts itself.
int freeLoopbackPort();

} // namespace pontelo::test

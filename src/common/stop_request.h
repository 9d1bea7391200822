#pragma once

#include <atomic>

namespace pontelo {

// Set once when the program is asked to end (a termination signal, a logout). Work in flight reads
// it between steps and gives up; it may be set from any thread.
class StopRequest final {
public:
  void request() { requested_.store(true); }
  bool requested() const { return requested_.load(); }

private:
  std::atomic<bool> requested_{false};
};

} // namespace pontelo

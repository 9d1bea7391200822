#pragma once

#include <atomic>
#include <cstdint>

namespace pontelo::service {

// What this process's outbox did, for /metrics; safe to count from any thread.
struct MailCounts {
  std::atomic<std::uint64_t> sent = 0;
  std::atomic<std::uint64_t> retried = 0; // failed sends put back for later
  std::atomic<std::uint64_t> dropped = 0; // given up after a day
};

} // namespace pontelo::service

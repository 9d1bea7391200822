#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pontelo::service {

// The open connections of every listener: how many each client address holds, and since when
// each has been sending its current request. A connection still sending past the deadline (its
// headers included, which the library's idle time-out does not bound) has its socket shut down
// from here; the library then sees it closed and lets it go.
class ConnectionWatch final {
public:
  using Clock = std::chrono::steady_clock;

  // exempt: an address that may hold any number (the trusted proxy, which limits its own
  // clients); empty when none.
  ConnectionWatch(unsigned perClient, Clock::duration deadline, std::string exempt);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch &) = delete;
  ConnectionWatch &operator=(const ConnectionWatch &) = delete;

  // Whether one more connection from the address fits.
  bool admits(const std::string &address) const;
  // The key is the library's connection; the clock of its first request starts now. A connection
  // beyond the address's share (admitted by a racing check) is shut down instead.
  void opened(const void *key, int socket, const std::string &address);
  void closed(const void *key);
  // The request is in: waiting for the answer is not the client's time.
  void received(const void *key);
  // The answer went out; the next request on the connection starts its clock now.
  void answered(const void *key);

private:
  struct Entry {
    int socket;
    std::string address;
    std::optional<Clock::time_point> sendingSince;
  };

  void watch();
  void cutLate(Clock::time_point now);

  const unsigned perClient_;
  const Clock::duration deadline_;
  const std::string exempt_;
  mutable std::mutex mutex_;
  std::map<const void *, Entry> open_;
  std::map<std::string, unsigned> perAddress_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread watcher_;
};

} // namespace pontelo::service

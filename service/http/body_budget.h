#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pontelo::service {

// The bytes of request bodies in flight, for all listeners together, bounded as a whole and per
// client address, so that large bodies held open can never grow the process beyond the budget.
class BodyBudget final {
public:
  class Share;

  BodyBudget(std::size_t total, std::size_t perClient) : total_(total), perClient_(perClient) {}

  // A share of the budget for a client, returned when the share goes.
  std::unique_ptr<Share> open(const std::string &address);

private:
  bool take(const std::string &address, std::size_t bytes);
  void give(const std::string &address, std::size_t bytes);

  const std::size_t total_;
  const std::size_t perClient_;
  std::mutex mutex_;
  std::size_t used_ = 0;
  std::map<std::string, std::size_t> perAddress_;
};

class BodyBudget::Share final {
public:
  Share(BodyBudget &budget, std::string address) : budget_(budget), address_(std::move(address)) {}
  ~Share() { budget_.give(address_, held_); }
  Share(const Share &) = delete;
  Share &operator=(const Share &) = delete;

  // False when the bytes do not fit; nothing is taken then.
  bool grow(std::size_t bytes);
  std::size_t held() const { return held_; }

private:
  BodyBudget &budget_;
  const std::string address_;
  std::size_t held_ = 0;
};

} // namespace pontelo::service

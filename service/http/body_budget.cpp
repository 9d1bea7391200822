/*
 * Counts the bytes held, in total and per address, under one mutex. A Share adds to both counts
 * through grow() and gives back all it held when destroyed, so the budget must outlive its shares.
 */
#include "body_budget.h"

namespace pontelo::service {

std::unique_ptr<BodyBudget::Share> BodyBudget::open(const std::string &address) {
  return std::make_unique<Share>(*this, address);
}

bool BodyBudget::take(const std::string &address, std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  std::size_t &client = perAddress_[address];
  if (used_ + bytes > total_ || client + bytes > perClient_) {
    // The lookup above may have just made this entry; a refused client that holds nothing must not
    // leave one behind.
    if (client == 0)
      perAddress_.erase(address);
    return false;
  }
  used_ += bytes;
  client += bytes;
  return true;
}

void BodyBudget::give(const std::string &address, std::size_t bytes) {
  if (bytes == 0)
    return;
  const std::lock_guard lock(mutex_);
  used_ -= bytes;
  const auto client = perAddress_.find(address);
  if (client != perAddress_.end() && (client->second -= bytes) == 0)
    perAddress_.erase(client);
}

bool BodyBudget::Share::grow(std::size_t bytes) {
  if (!budget_.take(address_, bytes))
    return false;
  held_ += bytes;
  return true;
}

} // namespace pontelo::service

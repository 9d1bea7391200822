#include "connection_watch.h"

#include <sys/socket.h>

namespace pontelo::service {
namespace {

// How often late connections are looked for: the deadline holds to within this.
constexpr auto kWatchInterval = std::chrono::milliseconds(500);

} // namespace

ConnectionWatch::ConnectionWatch(unsigned perClient, Clock::duration deadline, std::string exempt)
    : perClient_(perClient), deadline_(deadline), exempt_(std::move(exempt)),
      watcher_([this] { watch(); }) {}

ConnectionWatch::~ConnectionWatch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  watcher_.join();
}

bool ConnectionWatch::admits(const std::string &address) const {
  if (!exempt_.empty() && address == exempt_)
    return true;
  const std::lock_guard lock(mutex_);
  const auto found = perAddress_.find(address);
  return found == perAddress_.end() || found->second < perClient_;
}

void ConnectionWatch::opened(const void *key, int socket, const std::string &address) {
  const std::lock_guard lock(mutex_);
  // Each of the library's threads asks admits() on its own: two may both see the last free place.
  // The count here is the one that holds; a connection beyond it is closed at once.
  unsigned &count = perAddress_[address];
  if (count >= perClient_ && (exempt_.empty() || address != exempt_)) {
    ::shutdown(socket, SHUT_RDWR);
    return;
  }
  open_[key] = Entry{socket, address, Clock::now()};
  ++count;
}

void ConnectionWatch::closed(const void *key) {
  const std::lock_guard lock(mutex_);
  const auto found = open_.find(key);
  if (found == open_.end())
    return;
  const auto count = perAddress_.find(found->second.address);
  if (count != perAddress_.end() && --count->second == 0)
    perAddress_.erase(count);
  open_.erase(found);
}

void ConnectionWatch::received(const void *key) {
  const std::lock_guard lock(mutex_);
  if (const auto found = open_.find(key); found != open_.end())
    found->second.sendingSince.reset();
}

void ConnectionWatch::answered(const void *key) {
  const std::lock_guard lock(mutex_);
  if (const auto found = open_.find(key); found != open_.end())
    found->second.sendingSince = Clock::now();
}

void ConnectionWatch::watch() {
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kWatchInterval, [this] { return stopping_; }))
    cutLate(Clock::now());
}

// Called with the mutex held; the library closes a socket only after telling closed(), which
// waits for the mutex, so every socket here is still the connection's own.
void ConnectionWatch::cutLate(Clock::time_point now) {
  for (auto &[key, entry] : open_) {
    if (entry.sendingSince && now - *entry.sendingSince > deadline_) {
      ::shutdown(entry.socket, SHUT_RDWR);
      entry.sendingSince.reset();
    }
  }
}

} // namespace pontelo::service

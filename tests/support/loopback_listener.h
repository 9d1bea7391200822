#pragma once

#include <atomic>
#include <thread>

namespace pontelo::test {

// A peer on 127.0.0.1 that misbehaves: it takes every connection and then either never says a
// word, or answers an HTTP request with a body that never ends. It serves until it is destroyed.
class LoopbackListener final {
public:
  enum class Behaviour { Silent, EndlessAnswer };

  explicit LoopbackListener(Behaviour behaviour);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener &) = delete;
  LoopbackListener &operator=(const LoopbackListener &) = delete;

  int port() const { return port_; }
  // Connections taken so far.
  int accepted() const { return accepted_.load(); }

private:
  void serve();
  void answerEndlessly(int connection);

  Behaviour behaviour_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

} // namespace pontelo::test

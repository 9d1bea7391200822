#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace pontelo::test {

// A peer on 127.0.0.1 that takes every connection and then never says a word, answers an HTTP
// request with a body that never ends, answers it "1" as a dashboard service that accepts, or "0"
// as one that refuses, with its reason header when one is given. It serves until it is destroyed.
class LoopbackListener final {
public:
  enum class Behaviour { Silent, EndlessAnswer, AnswerOne, AnswerZero };

  explicit LoopbackListener(Behaviour behaviour, std::string reason = {});
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener &) = delete;
  LoopbackListener &operator=(const LoopbackListener &) = delete;

  int port() const { return port_; }
  // Connections taken so far.
  int accepted() const { return accepted_.load(); }

private:
  void serve();
  void answer(int connection);

  Behaviour behaviour_;
  std::string reason_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

} // namespace pontelo::test

#pragma once

#include "http_exchange.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pontelo::service {

// Gives a request that waits on the store a stand-in answer when its own is late, so that a
// store held by another process, or a server that stopped answering, never holds a client
// beyond a bound and never leaves a connection closed without an answer. The late answer, when
// it comes, is dropped. One thread waits for the nearest deadline.
class AnswerDeadlines final {
public:
  AnswerDeadlines();
  ~AnswerDeadlines();
  AnswerDeadlines(const AnswerDeadlines &) = delete;
  AnswerDeadlines &operator=(const AnswerDeadlines &) = delete;

  // A reply that passes the first answer on to `reply`, or `late` once `within` has gone by.
  // `what` names the request in the log line of a late answer.
  Reply within(std::chrono::milliseconds within, Reply reply, HttpResponse late, std::string what);
  // Answers nothing more; the pending requests are dropped with their connections.
  void stop();

private:
  struct Pending;
  using Due = std::chrono::steady_clock::time_point;

  void watch();
  // Takes an answered request off the watch, so that only those still waiting are held.
  void forget(Pending &pending);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Due, std::shared_ptr<Pending>> due_;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace pontelo::service

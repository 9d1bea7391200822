#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pontelo::service {

// A few threads for slow work (password hashing), fed by a queue of bounded length, so that the
// network side never waits on it: a job that does not fit is refused at once.
class WorkQueue final {
public:
  WorkQueue(int threads, std::size_t capacity);
  ~WorkQueue();
  WorkQueue(const WorkQueue &) = delete;
  WorkQueue &operator=(const WorkQueue &) = delete;

  // False when the queue is full or stopping; the job is then not run.
  bool trySubmit(std::function<void()> job);
  // Finishes the running jobs, drops the queued ones and joins the threads.
  void stop();
  // Jobs waiting for a thread, for the service's metrics.
  std::size_t depth() const;

private:
  void work();

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

} // namespace pontelo::service

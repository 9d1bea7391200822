/*
 * Runs submitted jobs on a fixed set of threads that share one deque under a mutex. trySubmit
 * appends a job and wakes a thread; work takes the oldest first. stopping_ is never cleared, so a
 * stopped queue takes no more jobs.
 */
#include "work_queue.h"

namespace pontelo::service {

WorkQueue::WorkQueue(int threads, std::size_t capacity) : capacity_(capacity) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
  stop();
}

bool WorkQueue::trySubmit(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    // Running jobs have left jobs_ and do not count: 2 threads and a capacity of 4 hold up to 6
    // jobs.
    if (stopping_ || jobs_.size() >= capacity_)
      return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkQueue::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread &thread : threads_)
    if (thread.joinable())
      thread.join();
}

void WorkQueue::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_)
        return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Run unlocked, so that a slow job blocks neither trySubmit nor the other threads.
    job();
  }
}

std::size_t WorkQueue::depth() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

} // namespace pontelo::service

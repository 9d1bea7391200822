#include "answer_deadlines.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {

struct AnswerDeadlines::Pending {
  // Hands the answer on when none went before; the reply (and what it holds, such as the
  // request's share of the body budget) goes with the first answer.
  bool answer(HttpResponse response) {
    Reply taken;
    {
      const std::lock_guard lock(mutex);
      if (!reply)
        return false;
      taken = std::move(reply);
      reply = nullptr;
    }
    taken(std::move(response));
    return true;
  }

  std::mutex mutex;
  Reply reply;
  HttpResponse late;
  std::string what;
  std::chrono::milliseconds within{};
  // Under the deadlines' mutex: where it waits, while it does.
  std::multimap<Due, std::shared_ptr<Pending>>::iterator at;
  bool watched = false;
};

AnswerDeadlines::AnswerDeadlines() : thread_([this] { watch(); }) {}

AnswerDeadlines::~AnswerDeadlines() {
  stop();
}

Reply AnswerDeadlines::within(std::chrono::milliseconds within, Reply reply, HttpResponse late,
                              std::string what) {
  auto pending = std::make_shared<Pending>();
  pending->reply = std::move(reply);
  pending->late = std::move(late);
  pending->what = std::move(what);
  pending->within = within;
  {
    const std::lock_guard lock(mutex_);
    const Due at = std::chrono::steady_clock::now() + within;
    const bool nearest = due_.empty() || at < due_.begin()->first;
    pending->at = due_.emplace(at, pending);
    pending->watched = true;
    if (nearest)
      wake_.notify_one();
  }
  return [this, pending](HttpResponse response) {
    if (pending->answer(std::move(response)))
      forget(*pending);
  };
}

void AnswerDeadlines::forget(Pending &pending) {
  const std::lock_guard lock(mutex_);
  if (!pending.watched)
    return;
  pending.watched = false;
  due_.erase(pending.at); // the reply's own copy keeps the entry alive until it returns
}

void AnswerDeadlines::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto &[at, pending] : due_)
      pending->watched = false;
    due_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void AnswerDeadlines::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const Due at = due_.begin()->first;
    if (at > std::chrono::steady_clock::now()) {
      wake_.wait_until(lock, at);
      continue;
    }
    const std::shared_ptr<Pending> pending = std::move(due_.begin()->second);
    pending->watched = false;
    due_.erase(due_.begin());
    lock.unlock();
    if (pending->answer(pending->late))
      spdlog::warn("{}: o banco do painel não respondeu em {} ms; respondido {}", pending->what,
                   pending->within.count(), pending->late.status);
    lock.lock();
  }
}

} // namespace pontelo::service

#include "program/termination_watch.h"

#include <csignal>
#include <ctime>
#include <unistd.h>

namespace pontelo {
namespace {

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  // A closed terminal (SIGHUP) and the quit key (SIGQUIT) end a run as a stop request does.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    sigaddset(&set, signal);
  return set;
}

} // namespace

TerminationWatch::TerminationWatch(std::chrono::milliseconds grace) : grace_(grace) {
  const sigset_t set = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { watch(); });
}

TerminationWatch::~TerminationWatch() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  finished_.notify_all();
  thread_.join();
}

void TerminationWatch::whenAskedToEnd(QObject &context, std::function<void()> action) {
  const std::lock_guard lock(mutex_);
  context_ = &context;
  action_ = std::move(action);
  QObject::connect(&context, &QObject::destroyed, [this] {
    const std::lock_guard lock(mutex_);
    context_ = nullptr;
    action_ = nullptr;
  });
}

// Waits in short steps, so that the end of the program is noticed without a signal of its own.
void TerminationWatch::watch() {
  const sigset_t set = terminationSignals();
  const timespec step{0, 100'000'000};
  while (true) {
    {
      const std::lock_guard lock(mutex_);
      if (finishing_)
        return;
    }
    const int arrived = sigtimedwait(&set, nullptr, &step);
    if (arrived > 0) {
      endRequested(arrived);
      return;
    }
  }
}

void TerminationWatch::endRequested(int signal) {
  signal_ = signal;
  stop_.request();
  std::unique_lock lock(mutex_);
  if (context_ && action_)
    QMetaObject::invokeMethod(context_, action_, Qt::QueuedConnection);
  if (!finished_.wait_for(lock, grace_, [this] { return finishing_; }))
    _exit(interruptedStatus()); // the locks and connections go with the process
}

} // namespace pontelo

#pragma once

#include "common/stop_request.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pontelo {

// Asked to end, every mode has this long to finish or abandon its work before it ends at once.
inline constexpr std::chrono::milliseconds kEndGrace{1500};

// A request from the system to end (SIGTERM at logout, shutdown or a service stop; SIGINT, SIGHUP,
// SIGQUIT). Made first thing in main, it blocks these signals for every thread the program starts,
// so that neither the database client's handlers nor a wait in one of its threads sees them, and
// waits for them on a thread of its own. When one comes it sets the stop request that work in
// flight reads, runs the end action on the action's thread, and gives the program a grace period to
// end the usual way; a program still running after it (a database client waiting on a silent
// server) ends at once.
class TerminationWatch final {
public:
  explicit TerminationWatch(std::chrono::milliseconds grace);
  ~TerminationWatch(); // the program is ending the usual way: the watch stops
  TerminationWatch(const TerminationWatch &) = delete;
  TerminationWatch &operator=(const TerminationWatch &) = delete;

  const StopRequest &stop() const { return stop_; }
  // The signal that asked the program to end; 0 while none came.
  int signal() const { return signal_.load(); }
  // The status of a run that a signal ended before its work was done.
  int interruptedStatus() const { return 128 + signal(); }

  // The action runs, queued, on the context's thread; it is forgotten when the context goes.
  void whenAskedToEnd(QObject &context, std::function<void()> action);

private:
  void watch();
  void endRequested(int signal);

  const std::chrono::milliseconds grace_;
  StopRequest stop_;
  std::atomic<int> signal_{0};
  std::mutex mutex_;
  std::condition_variable finished_;
  bool finishing_ = false;
  QObject *context_ = nullptr;
  std::function<void()> action_;
  std::thread thread_;
};

} // namespace pontelo

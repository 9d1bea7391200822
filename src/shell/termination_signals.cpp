/*
 * Turns SIGTERM and SIGINT into an event of the Qt loop on Linux; elsewhere both functions do
 * nothing. Blocking must come first: a signal that is not blocked takes its default course and
 * ends the process before the descriptor can report it.
 */
#include "shell/termination_signals.h"

#include <QObject>

#ifdef Q_OS_LINUX
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

namespace pontelo {

#ifdef Q_OS_LINUX
namespace {

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

} // namespace

void blockTerminationSignals() {
  const sigset_t set = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void whenAskedToEnd(QObject &context, std::function<void()> action) {
  const sigset_t set = terminationSignals();
  const int fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd < 0)
    return;
  auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &context);
  // The notifier is a child of context, so the descriptor is closed when context goes.
  QObject::connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
  QObject::connect(notifier, &QSocketNotifier::activated, &context,
                   [fd, action = std::move(action)] {
                     signalfd_siginfo info{};
                     // Empties the non-blocking descriptor until read fails; otherwise the
                     // notifier would fire again.
                     while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                     }
                     action();
                   });
}
#else
void blockTerminationSignals() {}
void whenAskedToEnd(QObject &, std::function<void()>) {}
#endif

} // namespace pontelo

#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace pontelo::bench {

// A program this benchmark started, with its output thrown away; asked to end (SIGTERM) and waited
// for when dropped, if still running.
class ChildProcess final {
public:
  // Raises Error when it cannot be started. The environment entries are added to this process's.
  ChildProcess(const QString &program, const QStringList &arguments,
               const QStringList &environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  pid_t pid() const { return pid_; }
  // Whether it has not ended yet (it is not waited for: wait() still reads its figures).
  bool running() const;

  struct Ended {
    int exitStatus = -1; // -1 when a signal ended it
    double peakMiB = 0;  // the most resident memory it held at once
  };
  // Waits until it ends.
  Ended wait();

private:
  pid_t pid_ = -1;
};

struct Memory {
  // Its private memory and its share of what it maps together with others.
  double proportionalMiB = 0;
  double residentMiB = 0;
};
// A running process's memory now.
Memory memoryOf(pid_t pid);

} // namespace pontelo::bench

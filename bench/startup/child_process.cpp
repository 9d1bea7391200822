/*
 * Starts a program with fork and execv, lets the caller poll it, and reaps it for its exit status
 * and peak memory. The process id carries the state: it is positive while a child is left to reap
 * and -1 once wait() has collected it, which tells the destructor to do nothing. Memory of a live
 * process is read separately, from /proc.
 */
#include "child_process.h"

#include "common/error.h"

#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pontelo::bench {

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments,
                           const QStringList &environment) {
  // Prepared before the fork: the child only redirects and replaces itself.
  std::vector<QByteArray> bytes{QFile::encodeName(program)};
  for (const QString &argument : arguments)
    bytes.push_back(argument.toLocal8Bit());
  // These are bare pointers into `bytes`, which must be complete before they are taken and stay
  // untouched until execv.
  std::vector<char *> argv;
  for (QByteArray &b : bytes)
    argv.push_back(b.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> settings;
  for (const QString &entry : environment)
    settings.push_back(entry.toLocal8Bit());
  pid_ = ::fork();
  if (pid_ < 0)
    throw Error(QStringLiteral("fork: %1").arg(program));
  // A failed execv ends the child with 127, so the caller learns of it from wait(), not from an
  // Error here.
  if (pid_ == 0) {
    // putenv keeps the pointer itself, so `settings` has to live until execv.
    for (QByteArray &entry : settings)
      ::putenv(entry.data());
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::running() const {
  siginfo_t info{};
  // WNOWAIT leaves an ended child to be reaped later; si_pid stays 0 while it still runs.
  return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

ChildProcess::Ended ChildProcess::wait() {
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, 0, &usage) != pid_)
    throw Error(QStringLiteral("wait4 %1").arg(pid_));
  pid_ = -1;
  // Linux gives ru_maxrss in KiB: 51200 becomes 50 MiB.
  return Ended{WIFEXITED(status) ? WEXITSTATUS(status) : -1, double(usage.ru_maxrss) / 1024};
}

Memory memoryOf(pid_t pid) {
  QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!rollup.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("cannot read %1").arg(rollup.fileName()));
  const QString text = QString::fromLatin1(rollup.readAll());
  const auto mib = [&text](const char *field) {
    // The leading newline keeps "Pss" from matching inside "SwapPss"; a field not found reads as
    // 0.
    const QRegularExpression line(QStringLiteral("\\n%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
    return line.match(text).captured(1).toDouble() / 1024;
  };
  return {mib("Pss"), mib("Rss")};
}

} // namespace pontelo::bench

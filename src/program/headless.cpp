#include "program/headless.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/file_log.h"
#include "common/log.h"
#include "common/principal.h"
#include "common/state_folder.h"
#include "platform/platform.h"
#include "program/utf8_file_names.h"
#include "settings/program_folders.h"
#include "sync/headless_session.h"
#include "sync/sync_health.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace pontelo {
namespace {

class StandardOutputLog final : public LogPane {
public:
  void append(const QString &line) override {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

// Without a tray, the health's alerts are lines of the log.
class HealthLines final : public HealthListener {
public:
  explicit HealthLines(LogPane &log) : log_(log) {}
  void failing(const QDateTime &since, const QString &firstFailure) override {
    log_.append(failingText(since, firstFailure));
  }
  void restored() override { log_.append(QStringLiteral("Sincronização restabelecida")); }
  void healthChanged(const SyncStatus &) override {}

private:
  LogPane &log_;
};

QString statusPath() {
  return statusFileIn(stateFolder());
}
QString logPath() {
  return logFileIn(stateFolder());
}

// Reads the status file alone, so it answers while another copy runs.
int printStatus(const Clock &clock) {
  StatusReport report;
  try {
    const QString unwritable = statusFileUnwritable(statusPath());
    report = unwritable.isEmpty()
                 ? statusReport(readSyncStatus(statusPath()), clock.now(), logPath())
                 : unknownStatus(unwritable, logPath());
  } catch (const Error &error) {
    report = unknownStatus(error.message(), logPath());
  }
  for (const QString &line : report.lines)
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
  return report.exitCode;
}

// How often a service that found another copy running tries the lock again.
constexpr std::chrono::seconds kLockRetry{5};

// Two copies would run every cycle twice, and an embedded database opens in one process only:
// the modes without a window take the tray program's single-instance lock too.
bool anotherCopyRuns(Platform &platform) {
  return platform.isAppAlreadyRunning(UniqueMutexName);
}

// Waits until this copy holds the lock; false when asked to end first. Nothing is logged to the
// shared log file or status until then: they belong to the copy that runs.
bool waitUntilAlone(Platform &platform, TerminationWatch &watch) {
  if (!anotherCopyRuns(platform))
    return true;
  std::fputs("Outra cópia do programa está em execução; o serviço aguarda ela terminar.\n", stdout);
  std::fflush(stdout);
  QEventLoop waiting;
  QTimer retry;
  QObject::connect(&retry, &QTimer::timeout, &waiting, [&platform, &waiting] {
    if (!anotherCopyRuns(platform))
      waiting.exit(0);
  });
  watch.whenAskedToEnd(waiting, [&waiting] { waiting.exit(1); });
  if (watch.signal() != 0)
    return false;
  retry.start(kLockRetry);
  return waiting.exec() == 0;
}

int runOnce(HeadlessSession &session, const TerminationWatch &watch) {
  const OnceResult result = session.once();
  if (watch.signal() != 0)
    return watch.interruptedStatus();
  switch (result) {
  case OnceResult::Offline:
    std::fputs("Sem conexão com a internet: nada foi sincronizado.\n", stderr);
    break;
  case OnceResult::Accepted:
    return 0;
  case OnceResult::Degraded:
    return kDegradedStatus;
  case OnceResult::NotSent:
    break;
  }
  return 1;
}

} // namespace

int runHeadless(RunMode mode, int argc, char **argv, TerminationWatch &watch) {
  const bool once = mode == RunMode::Once;
  const bool service = mode == RunMode::Service;
  const bool status = mode == RunMode::Status;

  QCoreApplication app(argc, argv);
  useUtf8CharacterType();
  const SystemClock clock;
  if (status)
    return printStatus(clock);
  const std::unique_ptr<Platform> platform = createPlatform();
  if (once && anotherCopyRuns(*platform)) {
    std::fputs("Outra cópia do programa está em execução: nada foi sincronizado.\n", stderr);
    return 1;
  }
  if (service && !waitUntilAlone(*platform, watch))
    return 0;
  StandardOutputLog out;
  FileLog file(logPath());
  TeeLog log{&out, &file};
  HealthLines alerts(log);
  SyncHealth health(statusPath(), clock, alerts);
  try {
    const QString program = QCoreApplication::applicationFilePath();
    HeadlessSession session(programFolders(FolderPlaces::ofProgram(program)), program, *platform,
                            clock, log, watch.stop(), health);
    if (once)
      return runOnce(session, watch);
    session.startService();
    watch.whenAskedToEnd(app, [] { QCoreApplication::quit(); });
    if (watch.signal() != 0) // asked to end during start-up
      return 0;
    return QCoreApplication::exec();
  } catch (...) {
    log.append(caughtMessage());
  }
  return watch.signal() != 0 ? watch.interruptedStatus() : 1;
}

} // namespace pontelo

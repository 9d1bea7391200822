/*
 * Runs the synchroniser without a window, in one of three modes picked by a single argument. The
 * status mode reads the status file and leaves before a platform, a log or a session exists. The
 * other two share one session, whose log lines go to standard output, the log file and the health
 * tracker. An exception while that session is built or run becomes a log line and a non-zero exit
 * status.
 */
#include "shell/headless.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/file_log.h"
#include "common/log.h"
#include "common/state_folder.h"
#include "platform/platform.h"
#include "settings/program_folders.h"
#include "sync/headless_session.h"
#include "sync/sync_health.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace pontelo {
namespace {

class StandardOutputLog final : public LogPane {
public:
  void append(const QString &line) override {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // A pipe or file behind stdout is block-buffered, so without the flush a reader would see
    // lines late.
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
    report = statusReport(readSyncStatus(statusPath()), clock.now(), logPath());
  } catch (const Error &error) {
    // Only the lines are replaced, so the exit code stays the one a new StatusReport starts with.
    report.lines = {QStringLiteral("DESCONHECIDO: ") + error.message()};
  }
  for (const QString &line : report.lines)
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
  return report.exitCode;
}

int runOnce(HeadlessSession &session, Platform &platform, const TerminationWatch &watch) {
  quint32 flags = 0;
  // Being offline only prints a notice: the cycle still runs and decides the exit status.
  if (!platform.internetConnected(flags))
    std::fputs("Sem conexão com a internet: nada foi sincronizado.\n", stderr);
  const bool sent = session.once();
  if (watch.signal() != 0)
    return watch.interruptedStatus();
  return sent ? 0 : 1;
}

} // namespace

int runHeadless(int argc, char **argv, TerminationWatch &watch) {
  // Exactly one argument counts: "--once --status" makes argc 3, so all three flags are false and
  // -1 goes back before any application object exists.
  const bool once = argc == 2 && std::strcmp(argv[1], "--once") == 0;
  const bool service = argc == 2 && std::strcmp(argv[1], "--service") == 0;
  const bool status = argc == 2 && std::strcmp(argv[1], "--status") == 0;
  if (!once && !service && !status)
    return -1;

  QCoreApplication app(argc, argv);
  const SystemClock clock;
  if (status)
    return printStatus(clock);
  const std::unique_ptr<Platform> platform = createPlatform();
  StandardOutputLog out;
  FileLog file(logPath());
  // The alerts get a tee without the health tracker: the tracker is fed by the second tee below,
  // so alerts sent there would come back to it as log lines.
  TeeLog lines{&out, &file};
  HealthLines alerts(lines);
  SyncHealth health(statusPath(), clock, alerts);
  TeeLog log{&out, &file, &health};
  try {
    HeadlessSession session(programFolders(FolderPlaces::ofThisProcess()),
                            QCoreApplication::applicationFilePath(), *platform, clock, log,
                            watch.stop(), health);
    if (once)
      return runOnce(session, *platform, watch);
    session.startService();
    watch.whenAskedToEnd(app, [] { QCoreApplication::quit(); });
    // Calling quit() before exec() has no effect, so a signal already received is tested here.
    if (watch.signal() != 0) // asked to end during start-up
      return 0;
    return QCoreApplication::exec();
  } catch (...) {
    log.append(caughtMessage());
  }
  // Reached only through the catch, as each path inside the try returns.
  return watch.signal() != 0 ? watch.interruptedStatus() : 1;
}

} // namespace pontelo

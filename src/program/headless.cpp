#include "program/headless.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/log.h"
#include "common/state_folder.h"
#include "platform/platform.h"
#include "program/character_type.h"
#include "settings/program_folders.h"
#include "sync/headless_session.h"
#include "sync/sync_status.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <optional>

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

// Two copies would run every cycle twice, and an embedded database opens in one process only: the
// modes without a window start only in the copy that holds the tray program's single-instance
// lock. The service waits until this one does; asked to end first, it started nothing.
SessionStart startWhenAlone(HeadlessSession &session, TerminationWatch &watch) {
  SessionStart start = session.start();
  if (start != SessionStart::AnotherCopyRuns)
    return start;
  std::fputs("Outra cópia do programa está em execução; o serviço aguarda ela terminar.\n", stdout);
  std::fflush(stdout);
  QEventLoop waiting;
  QTimer retry;
  QObject::connect(&retry, &QTimer::timeout, &waiting, [&session, &waiting, &start] {
    start = session.start();
    if (start != SessionStart::AnotherCopyRuns)
      waiting.exit();
  });
  watch.whenAskedToEnd(waiting, [&waiting] { waiting.exit(); });
  if (watch.signal() == 0) {
    retry.start(kLockRetry);
    waiting.exec();
  }
  return start;
}

int runOnce(HeadlessSession &session, const TerminationWatch &watch) {
  // The run ends after this cycle: its post need not hold the database.
  const OnceResult result = session.once(LocalDatabaseAfterDocument::Released);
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
    // The log says what failed; this says what to check or do.
    if (const QString &cause = session.status().cause; !cause.isEmpty())
      std::fputs((cause + u'\n').toUtf8().constData(), stderr);
    break;
  }
  return 1;
}

} // namespace

int runHeadless(RunMode mode, int argc, char **argv, TerminationWatch &watch) {
  const bool once = mode == RunMode::Once;
  const bool status = mode == RunMode::Status;

  QCoreApplication app(argc, argv);
  useNeutralCharacterType();
  const SystemClock clock;
  if (status)
    return printStatus(clock);
  const std::unique_ptr<Platform> platform = createPlatform();
  StandardOutputLog out;
  std::optional<HeadlessSession> session;
  try {
    const QString program = QCoreApplication::applicationFilePath();
    session.emplace(Environment{.folders = programFolders(FolderPlaces::ofProgram(program)),
                                .executablePath = program,
                                .stateFolder = stateFolder(),
                                .platform = *platform,
                                .clock = clock,
                                .stop = watch.stop()},
                    out);
    switch (once ? session->start() : startWhenAlone(*session, watch)) {
    case SessionStart::AnotherCopyRuns:
      if (!once) // asked to end while it waited
        return 0;
      std::fputs("Outra cópia do programa está em execução: nada foi sincronizado.\n", stderr);
      return 1;
    case SessionStart::Failed:
      return watch.signal() != 0 ? watch.interruptedStatus() : 1;
    case SessionStart::Started:
      break;
    }
    if (once)
      return runOnce(*session, watch);
    session->startService();
    watch.whenAskedToEnd(app, [] { QCoreApplication::quit(); });
    if (watch.signal() != 0) // asked to end during start-up
      return 0;
    return QCoreApplication::exec();
  } catch (...) {
    (session ? session->log() : out).append(caughtMessage());
  }
  return watch.signal() != 0 ? watch.interruptedStatus() : 1;
}

} // namespace pontelo

/*
 * Runs the synchronisation without a window, acting as front-end and health listener of the
 * SyncAgent it owns and turning what that agent shows, asks or alerts into log lines. start() must
 * come first, since it makes the health that once() and startService() use. Both manual and timed
 * cycles go through guarded(), so an exception ends the cycle and not the process.
 */
#include "sync/headless_session.h"

#include "common/error.h"

namespace pontelo {

HeadlessSession::HeadlessSession(Environment environment, LogPane &shown)
    : shown_(shown), agent_(std::move(environment), *this, *this) {
  // The timer belongs to agent_, so this connection cannot outlive the session it captures.
  // guarded() keeps a cycle's exception from passing through the signal into Qt's event loop.
  QObject::connect(&agent_.timeGo(), &MessageTimer::Timer,
                   [this] { guarded([this] { agent_.cycle().runTimed(); }); });
}

HeadlessSession::~HeadlessSession() = default;

SessionStart HeadlessSession::start() {
  const FirstStep first = agent_.takeLockAndLoadSettings();
  if (first.anotherCopyRuns)
    return SessionStart::AnotherCopyRuns;
  if (first.failure) {
    log().append(*first.failure);
    return SessionStart::Failed;
  }
  if (const DatabaseStep step = agent_.attachLocalDatabase(); step.failure)
    log().append(*step.failure);
  return SessionStart::Started;
}

void HeadlessSession::guarded(const std::function<void()> &cycle) {
  try {
    cycle();
  } catch (...) {
    log().append(caughtMessage());
  }
}

OnceResult HeadlessSession::once(LocalDatabaseAfterDocument after) {
  ManualResult result = ManualResult::NotSent;
  // If the cycle raises, the assignment never happens and result stays NotSent.
  guarded([this, &result, after] { result = agent_.cycle().runManual(after); });
  switch (result) {
  case ManualResult::Offline:
    return OnceResult::Offline;
  case ManualResult::Accepted:
    // runManual has already reported its outcome to the health, so the status read here covers
    // this cycle.
    return agent_.status().failedJob.isEmpty() ? OnceResult::Accepted : OnceResult::Degraded;
  case ManualResult::Skipped:
  case ManualResult::NotSent:
    break;
  }
  return OnceResult::NotSent;
}

void HeadlessSession::startService() {
  // Not guarded: with "tempo" at "0" the error goes to the caller, before the service is logged as
  // started.
  const qint64 minutes = agent_.startAutomaticSync(IdleTimer::Refused);
  // Start-up's reads are done: between cycles the service holds no attachment and, in time, no
  // engine.
  agent_.connection().closeUntilNeeded();
  log().append(QStringLiteral("Serviço iniciado: sincronização a cada %1 minuto(s).").arg(minutes));
}

// Without a tray, the health's alerts are lines of the log.
void HeadlessSession::failing(const QDateTime &since, const QString &firstFailure) {
  log().append(failingText(since, firstFailure));
}

void HeadlessSession::restored() {
  log().append(QStringLiteral("Sincronização restabelecida"));
}

void HeadlessSession::showMessage(const QString &text) {
  log().append(text);
}

bool HeadlessSession::askYesNo(const QString &, const QString &question) {
  log().append(question + QStringLiteral(" Não"));
  return false;
}

} // namespace pontelo

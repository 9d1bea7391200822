#include "sync/headless_session.h"

#include "common/error.h"
#include "settings/sync_interval.h"

#include <QCoreApplication>

namespace pontelo {

HeadlessSession::HeadlessSession(const ProgramFolders &folders, QString executablePath,
                                 Platform &platform, const Clock &clock, LogPane &log,
                                 const StopRequest &stop, SyncHealth &health)
    : log_(log), health_(health), agent_(Environment{.folders = folders,
                                                     .executablePath = std::move(executablePath),
                                                     .platform = platform,
                                                     .clock = clock,
                                                     .log = log,
                                                     .stop = stop,
                                                     .outcomes = health},
                                         *this) {
  start();
}

HeadlessSession::~HeadlessSession() = default;

// The tray program's two start-up steps one after the other: settings, then the local database
// and the app database parameters. Failures are logged and the run goes on, as the window's
// start-up does.
void HeadlessSession::start() {
  agent_.loadSettings();
  if (const DatabaseStep step = agent_.attachLocalDatabase(); step.failure)
    log_.append(*step.failure);
}

void HeadlessSession::guarded(const std::function<void()> &cycle) {
  try {
    cycle();
  } catch (...) {
    log_.append(caughtMessage());
  }
}

OnceResult HeadlessSession::once() {
  ManualResult result = ManualResult::NotSent;
  guarded([this, &result] { result = agent_.cycle().runManual(); });
  switch (result) {
  case ManualResult::Offline:
    return OnceResult::Offline;
  case ManualResult::Accepted:
    return health_.status().failedJob.isEmpty() ? OnceResult::Accepted : OnceResult::Degraded;
  case ManualResult::Skipped:
  case ManualResult::NotSent:
    break;
  }
  return OnceResult::NotSent;
}

void HeadlessSession::startService() {
  const QString &tempo = agent_.values().tempo;
  const auto interval = syncInterval(tempo);
  if (interval.count() <= 0)
    throw Error(QStringLiteral("'%1' não é um intervalo válido em minutos.").arg(tempo));
  timeGo_.setInterval(interval);
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(interval).count();
  health_.automaticSync(true, minutes);
  log_.append(QStringLiteral("Serviço iniciado: sincronização a cada %1 minuto(s).").arg(minutes));
  QObject::connect(&timeGo_, &QTimer::timeout, [this] {
    guarded([this] { agent_.cycle().runTimed(); });
    timeGo_.start(); // a cycle that failed half-way must not stop the ones after it
  });
  timeGo_.start();
}

void HeadlessSession::mensagens(const QString &) {} // no tray without a window

void HeadlessSession::setTimeGoEnabled(bool enabled) {
  // Without a service loop there is no interval, and nothing to re-arm.
  if (enabled && timeGo_.interval() > 0)
    timeGo_.start();
  else
    timeGo_.stop();
}

void HeadlessSession::closeMainWindow() {
  QCoreApplication::quit();
}

void HeadlessSession::restart() {} // a run without a window is started by its own caller

void HeadlessSession::showMessage(const QString &text) {
  log_.append(text);
}

bool HeadlessSession::askYesNo(const QString &, const QString &question) {
  log_.append(question + QStringLiteral(" Não"));
  return false;
}

} // namespace pontelo

/*
 * Builds the parts of the program that need no front-end, wires them together and runs start-up in
 * two steps. The first takes the single-instance lock, then opens the log, makes the health and
 * loads app.ini; the second opens the local database and reads the app parameters. Timed cycles
 * are armed only afterwards, because that needs the loaded "tempo" and the health. Cycle outcomes
 * come back here and are passed on to the health.
 */
#include "sync/sync_agent.h"

#include "common/error.h"
#include "common/principal_values.h"
#include "common/state_folder.h"
#include "settings/banco_ini.h"
#include "settings/sync_interval.h"

#include <QDir>

namespace pontelo {
namespace {

// Each agent has a connection of its own, also when tests run several in one process.
QString connectionName(const void *agent, const char *kind) {
  // The agent's address in hexadecimal makes the name unique: an agent at 0x1f40 gets
  // "Conexao-1f40".
  return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(quintptr(agent), 0, 16);
}

} // namespace

// Members are built in the order the header declares them, and several use earlier ones: settings_
// needs defaults_, qryAux_ needs conexao_, poster_ needs keys_, and cycle_ needs jobs_. Moving a
// declaration can hand a constructor an object that does not exist yet. The local connection
// starts with empty parameters, which attachLocalDatabase replaces.
SyncAgent::SyncAgent(Environment environment, FrontEnd &frontEnd, HealthListener &alerts)
    : environment_(std::move(environment)), frontEnd_(frontEnd), alerts_(alerts), log_(frontEnd),
      timeGo_(QStringLiteral("TimeGo"), 1000, nullptr),
      defaults_(Defaults::load(environment_.folders.defaults)),
      passwords_{.senhaConfig = defaults_.unlockCode, .senhaPainel = defaults_.panelPassword},
      settings_(QDir(environment_.folders.settings).filePath(QStringLiteral("app.ini")), defaults_,
                options_, values_, environment_.platform, environment_.executablePath),
      conexao_(LocalDatabaseParams{}, connectionName(this, "Conexao"), environment_.stop),
      qryAux_(conexao_.database()), conexaoApp_(connectionName(this, "ConexaoAPP")),
      secret_(environment_.folders.settings),
      keys_([this] { return secret_.value(); }, log_, environment_.clock,
            QDir(environment_.stateFolder).filePath(QStringLiteral("origem-da-chave.txt"))),
      poster_(programModuleFolders(), {}, &environment_.stop, &keys_),
      jobs_(qryAux_, conexao_, conexaoApp_, options_, settings_, defaults_.cipherKey, poster_, log_,
            environment_.clock, frontEnd,
            QDir(environment_.folders.settings).filePath(QStringLiteral("Banco.ini"))),
      cycle_(jobs_, frontEnd, options_, values_, environment_, log_, *this, timeGo_) {}

SyncAgent::~SyncAgent() = default;

// The log and the status are shared by every copy: a second copy ends before it touches them.
FirstStep SyncAgent::takeLockAndLoadSettings() {
  if (environment_.platform.isAppAlreadyRunning(UniqueMutexName))
    return FirstStep{.anotherCopyRuns = true};
  log_.openFile(logFileIn(environment_.stateFolder));
  health_.emplace(statusFileIn(environment_.stateFolder), environment_.clock, alerts_);
  try {
    loadSettings();
  } catch (...) {
    // The lock, the log and the health stay in place, so the front-end can still log this failure.
    // automaticSync keeps its default, false.
    return FirstStep{.failure = caughtMessage()};
  }
  return FirstStep{.automaticSync = values_.ligado};
}

DatabaseStep SyncAgent::attachLocalDatabase(AppParameters appParameters) {
  try {
    conexao_.setParams(localDatabaseSettings(environment_.folders, defaults_));
  } catch (const Error &error) {
    conexao_.setUnusable(error.message()); // what every later attempt to open it says
  }
  DatabaseStep step;
  // Tried even when the settings were unusable, so that failure is met and logged here like any
  // other failure to open.
  step.state = jobs_.openLocalDatabase(); // a failure is logged
  // Asking an unreachable database again would wait on the same server a second time.
  if (step.state == LocalDatabaseState::Unreachable || appParameters == AppParameters::Skip)
    return step;
  try {
    jobs_.readAppParameters();
  } catch (...) {
    step.failure = caughtMessage();
  }
  return step;
}

qint64 SyncAgent::startAutomaticSync(IdleTimer idle) {
  const QString &tempo = values_.tempo;
  const auto interval = syncInterval(tempo);
  // Checked before the timer and the health are touched, so a refusal changes neither. With
  // "tempo" at "0", Refused raises here, while Allowed goes on and returns 0.
  if (interval.count() <= 0 && idle == IdleTimer::Refused)
    throw Error(QStringLiteral("'%1' não é um intervalo válido em minutos.").arg(tempo));
  timeGo_.setInterval(interval.count());
  timeGo_.setEnabled(true);
  const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(interval).count();
  health_->automaticSync(true, minutes);
  return minutes;
}

void SyncAgent::cycleStarted(CycleKind kind) {
  // health_ is empty until this copy holds the lock; an outcome before that is dropped.
  if (health_)
    health_->cycleStarted(kind);
}

void SyncAgent::cycleEnded(bool sent, const QList<JobFailure> &failures, const QString &notice) {
  if (health_)
    health_->cycleEnded(sent, failures, notice);
}

} // namespace pontelo

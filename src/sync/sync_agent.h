#pragma once

#include "common/file_log.h"
#include "common/local_database.h"
#include "common/message_timer.h"
#include "common/principal_values.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "post/module_form_poster.h"
#include "settings/app_settings.h"
#include "settings/defaults.h"
#include "settings/installation_secret.h"
#include "settings/options.h"
#include "sync/environment.h"
#include "sync/front_end.h"
#include "sync/settings_file.h"
#include "sync/sync_cycle.h"
#include "sync/sync_health.h"
#include "sync/sync_jobs.h"

#include <optional>

namespace pontelo {

// What the first start-up step found, for a front-end to show.
struct FirstStep {
  // Another copy holds the single-instance lock: this one ends, and the log file, the status and
  // the database stay the other's.
  bool anotherCopyRuns = false;
  bool automaticSync = false;                    // app.ini switches automatic synchronisation on
  std::optional<QString> failure = std::nullopt; // app.ini could not be loaded
};

// What the second start-up step found. A database that cannot be reached is logged as it
// happens; `failure` is the app parameters' failure, for a front-end to show.
struct DatabaseStep {
  LocalDatabaseState state = LocalDatabaseState::Unreachable;
  std::optional<QString> failure;
};

// Whether the second start-up step reads the app parameters.
enum class AppParameters { Read, Skip };

// Whether the timer rule takes an interval that never ticks: the window shows itself switched on
// all the same, a service would wait for nothing.
enum class IdleTimer { Allowed, Refused };

// The program without its front-end: the single-instance lock, the log, the health, the settings,
// the connections, the jobs, the cycles and their timer, and the start-up steps both the window
// and the headless modes run.
class SyncAgent final : private CycleOutcomes {
public:
  // Raises Error when the defaults file is missing or incomplete. The health's alerts go to
  // `alerts`.
  SyncAgent(Environment environment, FrontEnd &frontEnd, HealthListener &alerts);
  ~SyncAgent() override;
  SyncAgent(const SyncAgent &) = delete;
  SyncAgent &operator=(const SyncAgent &) = delete;

  // Start-up in two steps, so that a front-end can show itself between them: first what needs no
  // server; then the local database and the app parameters read from it, which may wait on a
  // slow server up to the connect limit.
  // The single-instance lock; then, in the copy that holds it, the log file, the status and
  // app.ini. Called again after it found another copy running, it tries the lock again.
  FirstStep takeLockAndLoadSettings();
  // Banco.ini names the database, which is opened; then the app parameters are read from it,
  // unless the front-end's first step failed and they would be of no use.
  DatabaseStep attachLocalDatabase(AppParameters appParameters = AppParameters::Read);
  // Loads app.ini into the options and the values. Raises Error.
  void loadSettings() { passwords_ = settings_.abreConfig(); }
  void salvaConfiguracoes(bool ligado) { settings_.salvaConfiguracoes(ligado); }

  // After the first step, which made the health:
  // The timer rule: the timed cycles every "tempo" minutes ("0" or less never ticks), and the
  // health told the minutes, which are returned. Raises Error when "tempo" is not a whole number
  // of minutes a timer holds, and for an interval that never ticks when it is refused.
  qint64 startAutomaticSync(IdleTimer idle = IdleTimer::Allowed);
  // Automatic synchronisation stays off: the health is told, so monitoring expects no timed cycle.
  void automaticSyncOff() { health_->automaticSync(false, 0); }

  SyncCycle &cycle() { return cycle_; }
  LogPane &log() { return log_; }
  const SyncStatus &status() const { return health_->status(); } // after the first step too
  // Its ticks are the front-end's to run the timed cycle, as it shows a cycle's error.
  MessageTimer &timeGo() { return timeGo_; }
  const Defaults &defaults() const { return defaults_; }
  const Passwords &passwords() const { return passwords_; }
  PrincipalValues &values() { return values_; }
  Options &options() { return options_; }
  LocalConnection &connection() { return conexao_; }
  FormPoster &poster() { return poster_; }

private:
  // The cycles' outcomes go to the health, which exists once this copy holds the lock.
  void cycleStarted(CycleKind kind) override;
  void cycleEnded(bool sent, const QList<JobFailure> &failures, const QString &notice) override;

  const Environment environment_;
  FrontEnd &frontEnd_;
  HealthListener &alerts_;
  LogFanOut log_;
  std::optional<SyncHealth> health_;
  MessageTimer timeGo_;
  const Defaults defaults_;
  Passwords passwords_;
  PrincipalValues values_;
  Options options_;
  SettingsFile settings_;
  LocalConnection conexao_;
  Query qryAux_;
  AppConnection conexaoApp_;
  InstallationSecret secret_;
  ServiceKeys keys_;
  ModuleFormPoster poster_;
  SyncJobs jobs_;
  SyncCycle cycle_;
};

} // namespace pontelo

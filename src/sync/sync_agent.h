#pragma once

#include "common/local_database.h"
#include "common/principal.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "post/form_post_curl.h"
#include "settings/app_settings.h"
#include "settings/defaults.h"
#include "settings/installation_secret.h"
#include "settings/options.h"
#include "sync/environment.h"
#include "sync/front_end.h"
#include "sync/settings_file.h"
#include "sync/sync_cycle.h"
#include "sync/sync_jobs.h"

#include <optional>

namespace pontelo {

// What the first start-up step found: whether app.ini switches automatic synchronisation on.
struct SettingsStep {
  bool automaticSync = false;
};

// What the second start-up step found. A database that cannot be reached is logged as it
// happens; `failure` is the app parameters' failure, for a front-end to show.
struct DatabaseStep {
  LocalDatabaseState state = LocalDatabaseState::Unreachable;
  std::optional<QString> failure;
};

// Whether the second start-up step reads the app parameters.
enum class AppParameters { Read, Skip };

// The program without its front-end: the settings, the connections, the jobs and the cycles, and
// the start-up steps both the window and the headless modes run.
class SyncAgent final {
public:
  // Raises Error when the defaults file is missing or incomplete.
  SyncAgent(Environment environment, FrontEnd &frontEnd);
  ~SyncAgent();
  SyncAgent(const SyncAgent &) = delete;
  SyncAgent &operator=(const SyncAgent &) = delete;

  // Start-up in two steps, so that a front-end can show itself between them: first the settings,
  // which need no server; then the local database and the app parameters read from it, which
  // may wait on a slow server up to the connect limit.
  // Loads app.ini into the options and the values. Raises Error.
  SettingsStep loadSettings();
  // Banco.ini names the database, which is opened; then the app parameters are read from it,
  // unless the front-end's first step failed and they would be of no use.
  DatabaseStep attachLocalDatabase(AppParameters appParameters = AppParameters::Read);
  void salvaConfiguracoes(bool ligado) { settings_.salvaConfiguracoes(ligado); }

  SyncCycle &cycle() { return cycle_; }
  const Defaults &defaults() const { return defaults_; }
  const Passwords &passwords() const { return passwords_; }
  PrincipalValues &values() { return values_; }
  Options &options() { return options_; }
  LocalConnection &connection() { return conexao_; }
  FormPoster &poster() { return poster_; }

private:
  const Environment environment_;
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
  CurlFormPoster poster_;
  SyncJobs jobs_;
  SyncCycle cycle_;
};

} // namespace pontelo

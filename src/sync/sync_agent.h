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

namespace pontelo {

// The program without its front-end: the settings, the connections, the jobs and the cycles, and
// the start-up steps both the window and the headless modes run.
class SyncAgent final {
public:
  // Raises Error when the defaults file is missing or incomplete.
  SyncAgent(Environment environment, FrontEnd &frontEnd);
  ~SyncAgent();
  SyncAgent(const SyncAgent &) = delete;
  SyncAgent &operator=(const SyncAgent &) = delete;

  // Start-up: Banco.ini names the database, which is opened; a failure is logged.
  void connectLocalDatabase();
  // Loads app.ini into the options and the values.
  void abreConfig();
  // Reads the app database parameters from the local database. Raises Error.
  void readAppParameters() { jobs_.readAppParameters(); }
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

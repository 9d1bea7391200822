#pragma once

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/principal.h"
#include "common/query.h"
#include "common/stop_request.h"
#include "mirror/app_connection.h"
#include "platform/platform.h"
#include "post/form_post_curl.h"
#include "settings/app_settings.h"
#include "settings/defaults.h"
#include "settings/installation_secret.h"
#include "settings/options.h"
#include "settings/program_folders.h"
#include "sync/cycle_jobs.h"
#include "sync/sync_cycle.h"
#include "sync/sync_jobs.h"

namespace pontelo {

// What the agent needs of the program around it: the window, or the run without one.
class AgentFrontEnd : public Dialogs {
public:
  virtual void mensagens(const QString &mensagem) = 0; // tray notification
  virtual void setTimeGoEnabled(bool enabled) = 0;
  virtual void closeMainWindow() = 0; // ends the program once the current event is done
  virtual void restart() = 0;         // starts a new copy that can take the single-instance lock
  virtual bool hasWindow() const = 0;
  // The local database was opened again after start-up and the app parameters were read again;
  // whatever else the front-end shows from it is read here.
  virtual void localDatabaseReopened() {}
  virtual void showDocument(const QString &document) = 0;
  virtual QString shownDocument() const = 0;
  virtual void showSwitchedOn() {}
};

struct AgentEnvironment {
  ProgramFolders folders; // Banco.ini and app.ini; the defaults file
  QString executablePath; // what the start with the system starts
  Platform &platform;
  const Clock &clock;
  LogPane &log;
  const StopRequest &stop; // set when the program is asked to end: work in flight gives up
  CycleOutcomes &outcomes; // the health of the cycles
};

// The program without its front-end: the settings, the connections, the jobs and the cycles, and
// the start-up steps both the window and the headless modes run.
class SyncAgent final : private CycleHost {
public:
  // Raises Error when the defaults file is missing or incomplete.
  SyncAgent(AgentEnvironment environment, AgentFrontEnd &frontEnd);
  ~SyncAgent() override;
  SyncAgent(const SyncAgent &) = delete;
  SyncAgent &operator=(const SyncAgent &) = delete;

  // Start-up: Banco.ini names the database, which is opened; a failure is logged.
  void connectLocalDatabase();
  // Loads app.ini into the options and the values.
  void abreConfig();
  // Reads the app database parameters from the local database. Raises Error.
  void readAppParameters();
  void salvaConfiguracoes(bool ligado) override;

  SyncCycle &cycle() { return cycle_; }
  const Defaults &defaults() const { return defaults_; }
  const Passwords &passwords() const { return passwords_; }
  PrincipalValues &values() { return values_; }
  Options &options() { return options_; }
  LocalConnection &connection() { return conexao_; }
  FormPoster &poster() { return poster_; }

private:
  void mensagens(const QString &mensagem) override { frontEnd_.mensagens(mensagem); }
  void setTimeGoEnabled(bool enabled) override { frontEnd_.setTimeGoEnabled(enabled); }
  void closeMainWindow() override { frontEnd_.closeMainWindow(); }
  void restart() override { frontEnd_.restart(); }
  bool hasWindow() const override { return frontEnd_.hasWindow(); }
  void localDatabaseOpened() override;
  void showDocument(const QString &document) override { frontEnd_.showDocument(document); }
  QString shownDocument() const override { return frontEnd_.shownDocument(); }
  void showSwitchedOn() override { frontEnd_.showSwitchedOn(); }
  QString appIniPath() const;

  const ProgramFolders folders_; // the settings
  const QString executablePath_;
  Platform &platform_;
  const Clock &clock_;
  LogPane &log_;
  AgentFrontEnd &frontEnd_;
  const Defaults defaults_;
  Passwords passwords_;
  PrincipalValues values_;
  Options options_;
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

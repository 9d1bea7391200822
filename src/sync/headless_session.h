#pragma once

#include "common/clock.h"
#include "common/controls.h"
#include "common/dialogs.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/principal.h"
#include "common/query.h"
#include "common/stop_request.h"
#include "mirror/app_connection.h"
#include "platform/platform.h"
#include "post/form_post_curl.h"
#include "settings/defaults.h"
#include "settings/program_folders.h"
#include "sync/cycle_jobs.h"
#include "sync/sync_cycle.h"
#include "sync/sync_health.h"
#include "sync/sync_jobs.h"

#include <QTimer>
#include <memory>

namespace pontelo {

// The program without a window: the same settings files, start-up, jobs and log lines as the
// tray program; message boxes become log lines and answer "No".
class HeadlessSession final : public CycleHost, public Dialogs {
public:
  // Raises Error when the defaults file is missing or incomplete. The log should show the health's
  // pane its lines.
  HeadlessSession(const ProgramFolders &folders, QString executablePath, Platform &platform,
                  const Clock &clock, LogPane &log, const StopRequest &stop, SyncHealth &health);
  ~HeadlessSession() override;

  // One manual cycle; true when the service accepted the document.
  bool once();
  // Timed cycles every "tempo" minutes until the event loop is asked to quit. Raises Error when
  // "tempo" is not a whole number of minutes above zero that a timer can hold.
  void startService();

private:
  void start();
  void readAppParameters();
  // Runs a cycle; an error that leaves it is logged and the run goes on.
  bool guarded(const std::function<bool()> &cycle);

  void mensagens(const QString &mensagem) override;
  void setTimeGoEnabled(bool enabled) override;
  void salvaConfiguracoes(const QString &liga) override;
  void closeMainWindow() override;
  void restart() override;
  void localDatabaseOpened() override;
  void showMessage(const QString &text) override;
  bool askYesNo(const QString &title, const QString &question) override;

  const QString folder_;
  const QString executablePath_;
  Platform &platform_;
  const Clock &clock_;
  LogPane &log_;
  SyncHealth &health_;
  const Defaults defaults_;
  MemoryControls controls_;
  PrincipalValues values_;
  LocalConnection conexao_;
  Query qryAux_;
  AppConnection conexaoApp_;
  CurlFormPoster poster_;
  SyncJobs jobs_;
  SyncCycle cycle_;
  QTimer timeGo_;
};

} // namespace pontelo

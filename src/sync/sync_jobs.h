#pragma once

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "mirror/mirror_jobs.h"
#include "post/form_post.h"
#include "settings/options.h"
#include "sync/cycle_jobs.h"
#include "sync/job_watch.h"
#include "sync/settings_file.h"

#include <QSqlDatabase>
#include <functional>

namespace pontelo {

// The real work of a cycle: the mirror jobs, the document and its upload, the settings' save.
class SyncJobs final : public CycleJobs {
public:
  // bancoIni: the file that names the local database, for a failure to point at.
  SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp,
           const Options &options, SettingsFile &settings, QString cipherKey, FormPoster &poster,
           LogPane &log, const Clock &clock, Dialogs &dialogs, QString bancoIni);

  LocalDatabaseState openLocalDatabase() override;
  JobResult run(MirrorJob job) override;
  BuiltDocument GerarJSON() override;
  void releaseLocalDatabase() override { conexao_.release(); }
  void closeLocalDatabase() override {
    qryAux_.close();
    conexao_.closeUntilNeeded();
  }
  JobResult insere_dados(const QString &document) override;
  void rereadAppParameters() override;
  void salvaConfiguracoes(bool ligado) override { settings_.salvaConfiguracoes(ligado); }
  QString failureCause() const override { return cause_; }

  // Reads the app database parameters from the local database, opening it first when it is
  // closed. Raises Error.
  void readAppParameters();

private:
  // Runs a job that returns whether it did its work, and says how it ended.
  JobResult watched(const std::function<bool()> &job);
  QString localDatabaseCause(const QString &detail) const;

  Query &qryAux_;
  LocalConnection &conexao_;
  AppConnection &conexaoApp_;
  const Options &options_;
  SettingsFile &settings_;
  const QString cipherKey_;
  FormPoster &poster_;
  LogPane &log_;
  const Clock &clock_;
  JobWatch watch_;
  MirrorJobs mirror_;
  const QString bancoIni_;
  QString cause_; // of the last step that failed
};

} // namespace pontelo

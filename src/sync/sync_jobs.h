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

#include <QSqlDatabase>
#include <functional>

namespace pontelo {

// The real work of a cycle: the mirror jobs, the document and its upload.
class SyncJobs final : public CycleJobs {
public:
  SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp,
           const Options &options, FormPoster &poster, LogPane &log, const Clock &clock,
           Dialogs &dialogs);

  LocalDatabaseState openLocalDatabase() override;
  JobResult run(MirrorJob job) override;
  BuiltDocument GerarJSON() override;
  JobResult insere_dados(const QString &document) override;

private:
  // Runs a job that returns whether it did its work, and says how it ended.
  JobResult watched(const std::function<bool()> &job);

  Query &qryAux_;
  LocalConnection &conexao_;
  const Options &options_;
  FormPoster &poster_;
  LogPane &log_;
  const Clock &clock_;
  JobWatch watch_;
  MirrorJobs mirror_;
};

} // namespace pontelo

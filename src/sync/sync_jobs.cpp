#include "sync/sync_jobs.h"

#include "sync/document.h"
#include "sync/upload.h"

namespace pontelo {

SyncJobs::SyncJobs(Query &qryAux, QSqlDatabase conexao, AppConnection &conexaoApp,
                   Controls &controls, FormPoster &poster, LogPane &log, const Clock &clock,
                   Dialogs &dialogs)
    : qryAux_(qryAux), conexao_(std::move(conexao)), controls_(controls), poster_(poster),
      log_(log), clock_(clock), mirror_(qryAux, conexaoApp, log, clock, dialogs) {}

QString SyncJobs::GerarJSON() {
  return pontelo::GerarJSON(qryAux_, conexao_, controls_, clock_, log_);
}

bool SyncJobs::insere_dados() {
  return pontelo::insere_dados(controls_, poster_, log_, clock_);
}

} // namespace pontelo

#include "sync/sync_jobs.h"

#include "common/error.h"
#include "sync/document.h"
#include "sync/upload.h"

namespace pontelo {

SyncJobs::SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp,
                   Controls &controls, FormPoster &poster, LogPane &log, const Clock &clock,
                   Dialogs &dialogs)
    : qryAux_(qryAux), conexao_(conexao), controls_(controls), poster_(poster), log_(log),
      clock_(clock), mirror_(qryAux, conexaoApp, log, clock, dialogs) {}

// Logged as start-up logs a connection that failed.
LocalDatabaseState SyncJobs::openLocalDatabase() {
  try {
    return conexao_.ensureOpen() ? LocalDatabaseState::Reopened : LocalDatabaseState::Open;
  } catch (const Error &error) {
    log_.append(QStringLiteral("Falha ao conectar Banco Local"));
    log_.append(error.message());
    return LocalDatabaseState::Unreachable;
  }
}

QString SyncJobs::GerarJSON() {
  return pontelo::GerarJSON(qryAux_, conexao_.database(), controls_, clock_, log_);
}

bool SyncJobs::insere_dados(const QString &document) {
  return pontelo::insere_dados(document, controls_, poster_, log_, clock_);
}

} // namespace pontelo

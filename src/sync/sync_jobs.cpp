/*
 * Runs the steps of a sync cycle and turns what goes wrong in them into logged lines, a JobResult
 * and a cause. Jobs that return a bool pass through watched(), which resets the watch, runs the
 * job and lets the watch state how it ended. The steps share cause_: opening the database and each
 * watched job clear it first, so it speaks of the latest step alone and must be read before the
 * next one starts.
 */
#include "sync/sync_jobs.h"

#include "common/error.h"
#include "mirror/le_dados.h"
#include "sync/document.h"
#include "sync/failure_cause.h"
#include "sync/upload.h"

#include <array>

namespace pontelo {

// Members are built in the order the class declares them, so watch_ must stay declared before
// mirror_, which is handed it twice.
SyncJobs::SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp,
                   const Options &options, SettingsFile &settings, QString cipherKey,
                   FormPoster &poster, LogPane &log, const Clock &clock, Dialogs &dialogs,
                   QString bancoIni)
    : qryAux_(qryAux), conexao_(conexao), conexaoApp_(conexaoApp), options_(options),
      settings_(settings), cipherKey_(std::move(cipherKey)), poster_(poster), log_(log),
      clock_(clock), watch_(log, dialogs), mirror_(qryAux, conexaoApp, watch_, clock, watch_),
      bancoIni_(std::move(bancoIni)) {}

// Names the database as "server:path", or by the path alone when the server is empty. The call
// needs its pontelo:: prefix, since the member of the same name hides the free function.
QString SyncJobs::localDatabaseCause(const QString &detail) const {
  const LocalDatabaseParams &params = conexao_.params();
  const QString database =
      params.server.isEmpty() ? params.database : params.server + u':' + params.database;
  return pontelo::localDatabaseCause(bancoIni_, database, detail);
}

// Logged as start-up logs a connection that failed.
LocalDatabaseState SyncJobs::openLocalDatabase() {
  cause_.clear();
  try {
    return conexao_.ensureOpen() ? LocalDatabaseState::Reopened : LocalDatabaseState::Open;
  } catch (const Error &error) {
    log_.append(kLocalDatabaseFailed);
    log_.append(error.message());
    cause_ = localDatabaseCause(error.message());
    return LocalDatabaseState::Unreachable;
  }
}

// Like a query that connects on first use: a connection that failed at start-up is tried again,
// and its own error is the one raised.
void SyncJobs::readAppParameters() {
  conexao_.ensureOpen();
  Query qryParametro(conexao_.database());
  qryParametro.setSql(qryParametroSql);
  qryParametro.open();
  LeDados(qryParametro, conexaoApp_, cipherKey_, log_, clock_);
}

// A failure here is logged and goes no further; cause_ keeps what the last step left.
void SyncJobs::rereadAppParameters() {
  try {
    readAppParameters();
  } catch (const Error &error) {
    log_.append(error.message());
  }
}

// The table is indexed by the enum's value without a check: a job added to or moved in MirrorJob
// needs the same change here.
JobResult SyncJobs::run(MirrorJob job) {
  // In the order of MirrorJob.
  static constexpr std::array<bool (MirrorJobs::*)(), 10> kJobs{
      &MirrorJobs::deleteImplausibleSales, &MirrorJobs::TotalVendas,
      &MirrorJobs::TotalVendasFICAL,       &MirrorJobs::TotalVendasDIA,
      &MirrorJobs::lucratividade,          &MirrorJobs::formadepagamento,
      &MirrorJobs::contasapagar,           &MirrorJobs::receber,
      &MirrorJobs::ficha_cliente,          &MirrorJobs::produtos};
  return watched([&] { return (mirror_.*kJobs[size_t(job)])(); });
}

JobResult SyncJobs::watched(const std::function<bool()> &job) {
  watch_.begin();
  cause_.clear();
  return watch_.ended(job());
}

// An empty text counts as a failure. The cause is set after watched(), which would clear it.
BuiltDocument SyncJobs::GerarJSON() {
  BuiltDocument built;
  built.failure = watched([&] {
    built.text = pontelo::GerarJSON(qryAux_, conexao_.database(), options_, clock_, watch_);
    return !built.text.isEmpty();
  });
  // The document is made of the local database's figures: its failure is the database's.
  if (built.failure)
    cause_ = localDatabaseCause(watch_.detail());
  return built;
}

JobResult SyncJobs::insere_dados(const QString &document) {
  QString cause;
  const JobResult result = watched(
      [&] { return pontelo::insere_dados(document, options_, poster_, watch_, clock_, &cause); });
  // The upload writes its cause on every outcome, empty when accepted.
  cause_ = cause;
  return result;
}

} // namespace pontelo

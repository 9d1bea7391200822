/*
 * Runs the steps of a synchronisation cycle against the local and the app database and tells how
 * each one ended. The mirror jobs, the building of the document and its post go through watched(),
 * which puts a job returning bool between watch_.begin() and watch_.ended(). The document and
 * upload steps also get watch_ as their log, while the opening of the database and the app
 * parameters write straight to log_.
 */
#include "sync/sync_jobs.h"

#include "common/error.h"
#include "mirror/le_dados.h"
#include "sync/document.h"
#include "sync/upload.h"

#include <array>

namespace pontelo {

// mirror_ is handed watch_, so watch_ must stay declared before it in the header: members are
// built in the order of declaration, not of this list.
SyncJobs::SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp,
                   const Options &options, SettingsFile &settings, QString cipherKey,
                   FormPoster &poster, LogPane &log, const Clock &clock, Dialogs &dialogs)
    : qryAux_(qryAux), conexao_(conexao), conexaoApp_(conexaoApp), options_(options),
      settings_(settings), cipherKey_(std::move(cipherKey)), poster_(poster), log_(log),
      clock_(clock), watch_(log, dialogs), mirror_(qryAux, conexaoApp, watch_, clock, watch_) {}

// Logged as start-up logs a connection that failed.
LocalDatabaseState SyncJobs::openLocalDatabase() {
  try {
    return conexao_.ensureOpen() ? LocalDatabaseState::Reopened : LocalDatabaseState::Open;
  } catch (const Error &error) {
    log_.append(kLocalDatabaseFailed);
    log_.append(error.message());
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

void SyncJobs::rereadAppParameters() {
  try {
    // The caller is not told of a failure here: the message is logged and the method returns
    // normally.
    readAppParameters();
  } catch (const Error &error) {
    log_.append(error.message());
  }
}

JobResult SyncJobs::run(MirrorJob job) {
  // In the order of MirrorJob.
  static constexpr std::array<bool (MirrorJobs::*)(), 10> kJobs{
      &MirrorJobs::deleteImplausibleSales, &MirrorJobs::TotalVendas,
      &MirrorJobs::TotalVendasFICAL,       &MirrorJobs::TotalVendasDIA,
      &MirrorJobs::lucratividade,          &MirrorJobs::formadepagamento,
      &MirrorJobs::contasapagar,           &MirrorJobs::receber,
      &MirrorJobs::ficha_cliente,          &MirrorJobs::produtos};
  // The value of the enum is the index, so a job added to MirrorJob needs its entry at the same
  // position in kJobs.
  return watched([&] { return (mirror_.*kJobs[size_t(job)])(); });
}

JobResult SyncJobs::watched(const std::function<bool()> &job) {
  watch_.begin();
  return watch_.ended(job());
}

BuiltDocument SyncJobs::GerarJSON() {
  BuiltDocument built;
  // An empty text counts as a job that did not do its work. The qualified name reaches the free
  // function; without it the call would find this method.
  built.failure = watched([&] {
    built.text = pontelo::GerarJSON(qryAux_, conexao_.database(), options_, clock_, watch_);
    return !built.text.isEmpty();
  });
  return built;
}

JobResult SyncJobs::insere_dados(const QString &document) {
  return watched(
      [&] { return pontelo::insere_dados(document, options_, poster_, watch_, clock_); });
}

} // namespace pontelo

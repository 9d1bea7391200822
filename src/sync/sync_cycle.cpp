/*
 * Runs one synchronisation cycle at a time: the manual or timed entry point checks the connection,
 * then the local database is opened, the mirror jobs chosen by the options run, and the document
 * is built and posted. Failures of single jobs gather in failures_ and go out with the outcome,
 * without stopping the document. Scope guards restore running_, the timer and the closed database,
 * so early returns and errors leave the next cycle able to start. Options, values and the timer
 * are shared with the agent, so changes made here are seen there.
 */
#include "sync/sync_cycle.h"

#include "common/error.h"
#include "sync/working_hours.h"

namespace pontelo {
namespace {

const QString kCaption = QStringLiteral("Sincronizador - DeashBoard");

// Message boxes run their own event loop, which also delivers timer ticks and clicks: a cycle
// started from inside another one is skipped.
class RunningFlag final {
public:
  explicit RunningFlag(bool &flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag &) = delete;
  RunningFlag &operator=(const RunningFlag &) = delete;

private:
  bool &flag_;
};

} // namespace

SyncCycle::SyncCycle(CycleJobs &jobs, FrontEnd &frontEnd, Options &options, PrincipalValues &values,
                     const Environment &environment, LogPane &log, CycleOutcomes &outcomes,
                     TimerSwitch &timeGo)
    : jobs_(jobs), frontEnd_(frontEnd), options_(options), values_(values),
      platform_(environment.platform), clock_(environment.clock), log_(log),
      stop_(environment.stop), outcomes_(outcomes), timeGo_(timeGo) {}

bool SyncCycle::reportedRun(CycleKind kind, const QString &failed,
                            LocalDatabaseAfterDocument after) {
  outcomes_.cycleStarted(kind);
  failures_.clear();
  // However the cycle ends, the database is closed until the next one.
  const struct CloseLocalDatabase {
    // The destructor covers normal returns and exceptions alike. It also runs after a Released
    // cycle, whose database was let go before the post.
    CycleJobs &jobs;
    ~CloseLocalDatabase() { jobs.closeLocalDatabase(); }
  } closeAtEnd{jobs_};
  bool sent = false;
  try {
    sent = runJobsAndUpload(kind == CycleKind::Timed, after);
  } catch (...) {
    // Reported here because rethrowing skips the callers' own cycleEnded. failures_ still holds
    // what earlier jobs noted before the error.
    outcomes_.cycleEnded(false, failures_, caughtMessage());
    throw;
  }
  if (sent) {
    InsereAcerto();
    frontEnd_.mensagens(QStringLiteral("Nova sincronização :)"));
  } else {
    frontEnd_.mensagens(failed);
  }
  return sent;
}

bool SyncCycle::localDatabaseReady() {
  switch (jobs_.openLocalDatabase()) {
  case LocalDatabaseState::Open:
    return true;
  case LocalDatabaseState::Reopened:
    // The parameters are read again before the front-end is told, so what it then refreshes can
    // rely on them.
    jobs_.rereadAppParameters();
    frontEnd_.localDatabaseReopened();
    return true;
  case LocalDatabaseState::Unreachable:
    // No job runs in this case, so this entry is what tells the outcome why nothing was sent.
    failures_.append({QStringLiteral("Banco Local"), kLocalDatabaseFailed, jobs_.failureCause()});
    break;
  }
  return false;
}

ManualResult SyncCycle::runManual(LocalDatabaseAfterDocument after) {
  if (running_)
    return ManualResult::Skipped;
  RunningFlag flag(running_);
  quint32 flags = 0;
  // Being offline returns before cycleStarted, so the outcomes hear nothing of this attempt.
  if (!platform_.internetConnected(flags))
    return ManualResult::Offline;
  const QString failed = QStringLiteral("Erro ao enviar os dados.");
  const bool sent = reportedRun(CycleKind::Manual, failed, after);
  if (!sent)
    logEvent(log_, clock_, failed);
  outcomes_.cycleEnded(sent, failures_, failed);
  return sent ? ManualResult::Accepted : ManualResult::NotSent;
}

void SyncCycle::runTimed() {
  if (running_)
    return;
  RunningFlag flag(running_);
  // Only the hour is kept: a tick at 18:45 is judged as 18:00 by the working hours check below.
  const int hour = clock_.now().time().hour();
  // No tick can fall due during the cycle. This comes after the running_ check, so a tick skipped
  // because of another cycle leaves the timer as it was.
  timeGo_.setEnabled(false);
  // Re-armed however the cycle ends: an error, a stock conflict or no connection leave the next
  // tick due.
  const struct Rearm {
    TimerSwitch &timeGo;
    ~Rearm() { timeGo.setEnabled(true); }
  } rearm{timeGo_};
  quint32 flags = 0;
  if (!platform_.internetConnected(flags) || !withinWorkingHours(QTime(hour, 0)))
    return;
  const QString failed = QStringLiteral("ERRO AO ENVIAR DADOS");
  const bool sent = reportedRun(CycleKind::Timed, failed, LocalDatabaseAfterDocument::Kept);
  outcomes_.cycleEnded(sent, failures_, failed);
}

bool SyncCycle::runJobsAndUpload(bool timed, LocalDatabaseAfterDocument after) {
  if (!localDatabaseReady())
    return false;
  runMirrorJobs(timed);
  if (stop_.requested())
    return false;
  const BuiltDocument built = jobs_.GerarJSON();
  note(QStringLiteral("GerarJSON"), built.failure);
  // Stored and shown even when empty, so a failed build replaces the previous document instead of
  // leaving it on display.
  values_.json = built.text;
  frontEnd_.showDocument(values_.json);
  // A document that could not be built is never posted: its failure is already in the log.
  if (values_.json.isEmpty() || stop_.requested())
    return false;
  // Must stay between building the document and posting it: the build is the last step here before
  // the post, and the post takes only the text.
  if (after == LocalDatabaseAfterDocument::Released)
    jobs_.releaseLocalDatabase();
  const JobResult upload = jobs_.insere_dados(values_.json);
  note(QStringLiteral("insere_dados"), upload);
  // An empty JobResult means the job did its work, so no failure means the document was accepted.
  return !upload;
}

void SyncCycle::note(const QString &job, const JobResult &result) {
  // The cause is fetched straight after the job, before another job runs and could replace it.
  if (result)
    failures_.append({job, *result, jobs_.failureCause()});
}

void SyncCycle::runMirrorJobs(bool timed) {
  using enum MirrorJob;
  if (timed)
    run(deleteImplausibleSales);
  if (stop_.requested())
    return;
  // Stop requests are checked between groups, not inside these loops: one that arrives during
  // TotalVendas still lets the loop start the other four jobs.
  if (options_[option::VendasApp])
    for (const MirrorJob job :
         {TotalVendas, TotalVendasFICAL, TotalVendasDIA, lucratividade, formadepagamento})
      run(job);
  if (stop_.requested())
    return;
  if (options_[option::PagareReceber])
    for (const MirrorJob job : {contasapagar, receber, ficha_cliente})
      run(job);
  if (stop_.requested())
    return;
  const bool und = options_[option::Estoque_UND];
  const bool geral = options_[option::Estoque_GERAL];
  // One box ticked runs produtos, none runs nothing, and both run no stock job. A conflict does
  // not end the cycle: unless a stop is requested, the document is still built and posted.
  if (und && geral) {
    stockConflict();
    // The window's manual cycle switches automatic synchronisation off; without a window the
    // settings are left as they are, as a timed cycle leaves them.
    if (!timed && frontEnd_.hasWindow())
      switchOff();
  } else if (und || geral) {
    run(produtos);
  }
}

void SyncCycle::run(MirrorJob job) {
  note(jobName(job), jobs_.run(job));
}

void SyncCycle::stockConflict() {
  // Shown before the boxes are unticked. While a message box's event loop runs, running_ stays
  // set, so a tick or click cannot start a second cycle.
  frontEnd_.showMessage(
      QStringLiteral("Não é permitido selecionar ambos os estoques ao mesmo tempo."));
  options_.set(option::Estoque_UND, false);
  options_.set(option::Estoque_GERAL, false);
  timeGo_.setEnabled(false);
}

void SyncCycle::InsereAcerto() {
  logEvent(log_, clock_, QStringLiteral("Sincronização foi feita com sucesso."));
}

// The document last shown, which before the first cycle is the sample one.
void SyncCycle::resend() {
  jobs_.insere_dados(frontEnd_.shownDocument());
}

void SyncCycle::switchOn() {
  // Saved first: if saving raises, the switch keeps its old look. The timer is not armed here.
  jobs_.salvaConfiguracoes(true);
  frontEnd_.showSwitchedOn();
}

void SyncCycle::switchOff() {
  jobs_.salvaConfiguracoes(false);
  // The answer decides only whether a new copy is asked for; the main window is closed either way,
  // and restart() has to come before that.
  if (frontEnd_.askYesNo(kCaption, QStringLiteral("tudo certo! Deseja reiniciar o aplicativo?")))
    frontEnd_.restart();
  frontEnd_.closeMainWindow();
}

} // namespace pontelo

#include "sync/sync_cycle.h"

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

SyncCycle::SyncCycle(CycleJobs &jobs, CycleHost &host, Controls &controls, PrincipalValues &values,
                     CycleContext context)
    : jobs_(jobs), host_(host), controls_(controls), values_(values), platform_(context.platform),
      clock_(context.clock), log_(context.log), dialogs_(context.dialogs), stop_(context.stop),
      outcomes_(context.outcomes) {}

bool SyncCycle::internetConnected() {
  return platform_.internetConnected(flags_);
}

bool SyncCycle::localDatabaseReady() {
  switch (jobs_.openLocalDatabase()) {
  case LocalDatabaseState::Open:
    return true;
  case LocalDatabaseState::Reopened:
    host_.localDatabaseOpened();
    return true;
  case LocalDatabaseState::Unreachable:
    break;
  }
  return false;
}

bool SyncCycle::cxBtn_syncClick() {
  if (running_)
    return false;
  RunningFlag flag(running_);
  if (!internetConnected())
    return false;
  const QString failed = QStringLiteral("Erro ao enviar os dados.");
  outcomes_.cycleStarted(CycleKind::Manual);
  const bool sent = runJobsAndUpload(false);
  if (sent) {
    InsereAcerto();
    host_.mensagens(QStringLiteral("Nova sincronização :)"));
  } else {
    host_.mensagens(failed);
    logEvent(log_, clock_, failed);
  }
  outcomes_.cycleEnded(sent, failed);
  return sent;
}

void SyncCycle::TimeGoTimer() {
  if (running_)
    return;
  RunningFlag flag(running_);
  const int hour = clock_.now().time().hour();
  host_.setTimeGoEnabled(false);
  // Without a connection the timer is re-armed, so the next tick tries again.
  if (internetConnected() && withinWorkingHours(QTime(hour, 0))) {
    const QString failed = QStringLiteral("ERRO AO ENVIAR DADOS");
    outcomes_.cycleStarted(CycleKind::Timed);
    const bool sent = runJobsAndUpload(true);
    if (sent) {
      InsereAcerto();
      host_.mensagens(QStringLiteral("Nova sincronização :)"));
    } else {
      host_.mensagens(failed);
    }
    outcomes_.cycleEnded(sent, failed);
  }
  host_.setTimeGoEnabled(true);
}

bool SyncCycle::runJobsAndUpload(bool timed) {
  if (!localDatabaseReady())
    return false;
  runMirrorJobs(timed);
  if (stop_.requested())
    return false;
  values_.json = jobs_.GerarJSON();
  controls_.setText(Control::Memo1, values_.json);
  // A document that could not be built is never posted: its failure is already in the log.
  if (values_.json.isEmpty() || stop_.requested())
    return false;
  return jobs_.insere_dados(values_.json);
}

void SyncCycle::runMirrorJobs(bool timed) {
  if (timed)
    jobs_.deleteImplausibleSales();
  if (stop_.requested())
    return;
  if (controls_.checked(Control::chkVendasApp)) {
    jobs_.TotalVendas();
    jobs_.TotalVendasFICAL();
    jobs_.TotalVendasDIA();
    jobs_.lucratividade();
    jobs_.formadepagamento();
  }
  if (stop_.requested())
    return;
  if (controls_.checked(Control::chkPagareReceber)) {
    jobs_.contasapagar();
    jobs_.receber();
    jobs_.ficha_cliente();
  }
  if (stop_.requested())
    return;
  const bool und = controls_.checked(Control::chkEstoqueUn);
  const bool geral = controls_.checked(Control::chkEstoqueGeral);
  if (und && geral) {
    stockConflict();
    if (!timed)
      btnDesligarClick();
  } else if (und || geral) {
    jobs_.produtos();
  }
}

void SyncCycle::stockConflict() {
  dialogs_.showMessage(
      QStringLiteral("Não é permitido selecionar ambos os estoques ao mesmo tempo."));
  controls_.setChecked(Control::chkEstoqueUn, false);
  controls_.setChecked(Control::chkEstoqueGeral, false);
  host_.setTimeGoEnabled(false);
}

void SyncCycle::InsereAcerto() {
  logEvent(log_, clock_, QStringLiteral("Sincronização foi feita com sucesso."));
}

// The document last shown, which before the first cycle is the sample one.
void SyncCycle::Label3Click() {
  jobs_.insere_dados(controls_.text(Control::Memo1));
}

void SyncCycle::btn_ligarClick() {
  host_.salvaConfiguracoes(true);
  controls_.setVisible(Control::btnDesligar, true);
}

void SyncCycle::btnDesligarClick() {
  host_.salvaConfiguracoes(false);
  if (dialogs_.askYesNo(kCaption, QStringLiteral("tudo certo! Deseja reiniciar o aplicativo?")))
    host_.restart();
  host_.closeMainWindow();
}

} // namespace pontelo

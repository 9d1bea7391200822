#include "shell/Principal.h"

#include "common/error.h"
#include "common/message_timer.h"
#include "platform/start_with_windows.h"
#include "registration/company_query.h"
#include "shell/log_memo.h"
#include "shell/message_boxes.h"
#include "shell/settings_lock.h"
#include "shell/tray_icon.h"
#include "shell/wait_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pontelo {

QString GetFileVersion(Platform &platform, const QString &AFileName) {
  return platform.fileVersion(AFileName);
}

TForm1::TForm1(Environment environment, Application &application, Dialogs *dialogs,
               Controls controls)
    : environment_(std::move(environment)), application_(application),
      messageBoxes_(dialogs ? nullptr : std::make_unique<MessageBoxes>(this)),
      dialogs_(dialogs ? *dialogs : *messageBoxes_),
      frontEnd_(std::make_unique<WindowFrontEnd>(*this, dialogs_, environment_.platform,
                                                 environment_.executablePath)),
      pending_(std::in_place) {
  createFrame();
  tmrIniciar = new MessageTimer(QStringLiteral("tmrIniciar"), 500, this);
  connect(tmrIniciar, &MessageTimer::Timer, this, &TForm1::tmrIniciarTimer);
  createTray();
  agent_.emplace(environment_, *frontEnd_, *notifier_);
  // Among the window's own timers, where a person's tools find them; it goes with the agent,
  // before the window's children do.
  TimeGo = &agent_->timeGo();
  TimeGo->setParent(this);
  connect(TimeGo, &MessageTimer::Timer, this, &TForm1::TimeGoTimer);
  designOptions();
  qryEmpresa_.emplace(Conexao());
  for (const QString &line : qryEmpresaLines)
    qryEmpresa_->addLine(line);
  if (controls == Controls::AtOnce)
    buildControls();
}

// The query goes before the connection it runs on.
TForm1::~TForm1() {
  qryEmpresa_.reset();
}

void TForm1::FormCreate() {
  setMinimumHeight(553);
  setMaximumHeight(553);
  setMinimumWidth(702);
  setMaximumWidth(702);
  const FirstStep first = agent_->takeLockAndLoadSettings();
  if (first.anotherCopyRuns) {
    application_.Terminate();
    return;
  }

  bIniciado = false;
  std::optional<QString> failure = first.failure;
  if (!failure) {
    try {
      if (first.automaticSync) {
        bIniciado = true;
        automaticSyncStart();
      } else {
        showSwitchedOff();
        agent_->automaticSyncOff();
      }
      sendToTray();
      TrayIcon1->ShowBalloonHint();
      application_.setShowMainForm(false);
      showVersion(QStringLiteral("Versão: ") +
                  GetFileVersion(environment_.platform, environment_.executablePath));
    } catch (...) {
      failure = caughtMessage();
    }
  }

  if (!bIniciado) {
    bIniciado = true;
    if (options()[option::inciarwindows])
      tmrIniciar->setEnabled(true);
  }
  // The icon is in the tray before the local database is attached: a slow server delays only
  // what is read from it.
  QMetaObject::invokeMethod(
      this, [this, failure] { attachLocalDatabase(failure); }, Qt::QueuedConnection);
}

void TForm1::attachLocalDatabase(std::optional<QString> failure) {
  {
    const WaitCursor busy;
    // After a first step that failed, the app parameters are not read: that error is shown.
    const DatabaseStep step =
        agent_->attachLocalDatabase(failure ? AppParameters::Skip : AppParameters::Read);
    if (step.failure)
      failure = step.failure;
  }
  try {
    openEmpresa();
  } catch (...) {
    failure = caughtMessage(); // raised while finishing, it takes the place of an earlier one
  }
  showEmpresa();
  // Read once: until a cycle needs it, the idle tray holds no attachment and, in time, no engine.
  qryEmpresa_->close();
  agent_->connection().closeUntilNeeded();

  if (failure)
    dialogs_.showMessage(*failure);
}

// Like a query that connects on first use: a connection that failed at start-up is tried again,
// and its own error is the one reported.
void TForm1::openEmpresa() {
  const WaitCursor busy;
  agent_->connection().ensureOpen();
  qryEmpresa_->open();
}

// The data-bound fields of tab "Empresa" show the current row of qryEmpresa.
void TForm1::showEmpresa() {
  const Query &q = *qryEmpresa_;
  const auto field = [&](const char *name) {
    return q.isOpen() ? q.asText(QLatin1String(name)) : QString();
  };
  showCompany({.fantasia = field("FANTASIA"),
               .razao = field("RAZAO"),
               .cnpj = field("CNPJ").toLower(),
               .responsavel = field("RESPONSAVEL_EMPRESA"),
               .email = field("EMAIL").toLower()});
}

void TForm1::automaticSyncStart() {
  showSwitchedOn();
  if (editMinutos) // not built yet: disabled as designed, and only the window's lock enables it
    editMinutos->setEnabled(false);
  ApplicationEvents1Minimize();
  options().set(option::tempo, values().tempo); // the box shows the interval the timer runs
  agent_->startAutomaticSync();
}

void TForm1::tmrIniciarTimer() {
  tmrIniciar->setEnabled(false);
  bIniciado = true;
  values().ligado = true; // in memory only: app.ini keeps its value
  automaticSyncStart();
}

void TForm1::FormClose() {
  qryEmpresa_->close();
  showEmpresa();
}

// The window asks for no title-bar buttons, but a window manager may draw a close button all the
// same, and Alt+F4 closes windows on most desktops: a close the window manager sends is not one of
// the program's ways out, and takes the window to the tray as btFechar does. The tray menu, the
// restart, a signal and the end of the desktop session (whose request to close comes while the
// session is saved) close the window themselves, and end the program.
void TForm1::closeEvent(QCloseEvent *event) {
  if (event->spontaneous() && !qGuiApp->isSavingSession()) {
    event->ignore();
    btFecharClick();
    return;
  }
  FormClose();
  event->accept();
  application_.Terminate(); // closing the main window ends the program
}

void TForm1::abreConfig() {
  agent_->loadSettings();
}

void TForm1::salvaConfiguracoes(bool ligado) {
  agent_->salvaConfiguracoes(ligado);
}

void TForm1::editSenhaChange() {
  pontelo::editSenhaChange(guarded_, editSenha->text(), passwords().senhaConfig);
}

void TForm1::InciarComWindows(bool Iniciar) {
  pontelo::InciarComWindows(environment_.platform, Iniciar, environment_.executablePath);
}

bool TForm1::IsAppAlreadyRunning(const QString &MutexName) {
  return environment_.platform.isAppAlreadyRunning(MutexName);
}

} // namespace pontelo

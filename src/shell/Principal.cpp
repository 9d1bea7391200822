#include "shell/Principal.h"

#include "common/error.h"
#include "common/local_database.h"
#include "common/state_folder.h"
#include "platform/start_with_windows.h"
#include "settings/banco_ini.h"
#include "settings/sync_interval.h"
#include "shell/log_memo.h"
#include "shell/message_boxes.h"
#include "shell/message_timer.h"
#include "shell/tray_icon.h"
#include "shell/wait_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>

namespace pontelo {
namespace {

QString nextConnectionName() {
  static int created = 0;
  return QStringLiteral("Conexao%1").arg(++created);
}

} // namespace

QString GetFileVersion(Platform &platform, const QString &AFileName) {
  return platform.fileVersion(AFileName);
}

TForm1::TForm1(FormEnvironment environment)
    : clock_(environment.clock), platform_(environment.platform),
      application_(environment.application), folder_(environment.folders.settings),
      executablePath_(environment.executablePath), stop_(environment.stop),
      messageBoxes_(environment.dialogs ? nullptr : std::make_unique<MessageBoxes>(this)),
      dialogs_(environment.dialogs ? *environment.dialogs : *messageBoxes_),
      defaults_(Defaults::load(environment.folders.defaults)),
      passwords_{.senhaConfig = defaults_.unlockCode, .senhaPainel = defaults_.panelPassword},
      connectionName_(nextConnectionName()),
      Conexao_(std::in_place, LocalDatabaseParams{}, connectionName_, stop_), IdHTTP1_({}, &stop_) {
  createControls();
  logFile_.emplace(logFileIn(environment.stateFolder));
  health_.emplace(statusFileIn(environment.stateFolder), clock_, *this);
  createQueries();
}

TForm1::~TForm1() {
  dropQueries();
}

void TForm1::FormCreate() {
  if (IsAppAlreadyRunning(UniqueMutexName))
    application_.Terminate(); // the rest still runs; the loop ends as soon as it starts

  std::optional<QString> failure;
  try {
    setMinimumHeight(553);
    setMaximumHeight(553);
    setMinimumWidth(702);
    setMaximumWidth(702);
    bIniciado = false;
    connectLocalDatabase();
    abreConfig();
    if (values_.ligado == QStringLiteral("S")) {
      bIniciado = true;
      automaticSyncStart();
    } else {
      btn_ligar->show();
      health_->automaticSync(false, 0);
    }
    sendToTray();
    TrayIcon1->ShowBalloonHint();
    application_.setShowMainForm(false);
    Labversao->setText(QStringLiteral("Versão: ") + GetFileVersion(platform_, executablePath_));
    if (!qryParametro_->isOpen())
      openQuery(*qryParametro_);
    LeDados();
  } catch (...) {
    failure = caughtMessage();
  }

  if (!bIniciado) {
    bIniciado = true;
    if (chkIniciarWindows->isChecked())
      tmrIniciar->setEnabled(true);
  }
  try {
    openQuery(*qryEmpresa_);
  } catch (...) {
    failure = caughtMessage(); // raised while finishing, it takes the place of an earlier one
  }
  showEmpresa();

  // A copy that is ending because another one runs shows nothing at all.
  if (failure && !application_.Terminated())
    showMessage(*failure);
}

void TForm1::connectLocalDatabase() {
  // Banco.ini names the database; the client library is the system's Firebird client. The
  // queries made before hold the connection that is replaced here.
  dropQueries();
  Conexao_.emplace(readBancoIni(folder_, defaults_), connectionName_, stop_);
  createQueries();
  try {
    const WaitCursor busy;
    Conexao_->ensureOpen();
  } catch (const Error &error) {
    append(QStringLiteral("Falha ao conectar Banco Local"));
    append(error.message());
  }
}

void TForm1::dropQueries() {
  cycle_.reset();
  jobs_.reset();
  qryAux_.reset();
  qryParametro_.reset();
  qryEmpresa_.reset();
}

void TForm1::createQueries() {
  const QSqlDatabase db = Conexao_->database();
  qryAux_.emplace(db);
  qryParametro_.emplace(db);
  qryParametro_->setSql(
      QStringLiteral("select servidor_app, senha_app, usuario_app, database_app from config"));
  qryEmpresa_.emplace(db);
  qryEmpresa_->addLine(
      QStringLiteral("Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp"));
  qryEmpresa_->addLine(QStringLiteral("left join cidade cid on cid.codigo=emp.id_cidade"));
  qryEmpresa_->addLine(QStringLiteral("/*where*/"));
  qryEmpresa_->addLine(QStringLiteral("/*ordem*/"));
  jobs_.emplace(*qryAux_, *Conexao_, ConexaoAPP_, *this, IdHTTP1_, *this, clock_, *this);
  cycle_.emplace(*jobs_, *this, *this, values_,
                 CycleContext{.platform = platform_,
                              .clock = clock_,
                              .log = *this,
                              .dialogs = *this,
                              .stop = stop_,
                              .outcomes = *health_});
}

void TForm1::openQuery(Query &q) {
  const WaitCursor busy;
  // Like a query that connects on first use: a connection that failed at start-up is tried again,
  // and its own error is the one reported.
  Conexao_->ensureOpen();
  q.open();
}

// The data-bound fields of tab "Empresa" show the current row of qryEmpresa.
void TForm1::showEmpresa() {
  const Query &q = *qryEmpresa_;
  const auto field = [&](const char *name) {
    return q.isOpen() ? q.asText(QLatin1String(name)) : QString();
  };
  DBEdit_fantasia->setText(field("FANTASIA"));
  DBEdit_razao->setText(field("RAZAO"));
  DBEdit_cnpj->setText(field("CNPJ").toLower());
  DBEdit_responsavel->setText(field("RESPONSAVEL_EMPRESA"));
  DBEdit_email->setText(field("EMAIL").toLower());
}

void TForm1::automaticSyncStart() {
  btnDesligar->show();
  editMinutos->setEnabled(false);
  ApplicationEvents1Minimize();
  editMinutos->setText(values_.tempo);
  const auto interval = syncInterval(values_.tempo);
  TimeGo->setInterval(interval.count());
  TimeGo->setEnabled(true);
  health_->automaticSync(true, std::chrono::duration_cast<std::chrono::minutes>(interval).count());
}

void TForm1::tmrIniciarTimer() {
  tmrIniciar->setEnabled(false);
  bIniciado = true;
  values_.ligado = QStringLiteral("S"); // in memory only: app.ini keeps its value
  automaticSyncStart();
}

void TForm1::FormClose() {
  qryEmpresa_->close();
  showEmpresa();
}

void TForm1::closeEvent(QCloseEvent *event) {
  FormClose();
  event->accept();
  application_.Terminate(); // closing the main window ends the program
}

void TForm1::abreConfig() {
  passwords_ = pontelo::abreConfig(QDir(folder_).filePath(QStringLiteral("app.ini")), defaults_,
                                   *this, values_);
}

void TForm1::salvaConfiguracoes(const QString &liga) {
  pontelo::salvaConfiguracoes(QDir(folder_).filePath(QStringLiteral("app.ini")), liga, defaults_,
                              *this, [this](bool iniciar) { InciarComWindows(iniciar); });
}

void TForm1::editSenhaChange() {
  pontelo::editSenhaChange(*this, editSenha->text(), passwords_.senhaConfig);
}

void TForm1::InciarComWindows(bool Iniciar) {
  pontelo::InciarComWindows(platform_, Iniciar, executablePath_);
}

bool TForm1::IsAppAlreadyRunning(const QString &MutexName) {
  return platform_.isAppAlreadyRunning(MutexName);
}

void TForm1::append(const QString &line) {
  Memo_log->appendLine(line);
  logFile_->append(line);
  health_->append(line);
}

void TForm1::showMessage(const QString &text) {
  dialogs_.showMessage(text);
}

bool TForm1::askYesNo(const QString &title, const QString &question) {
  return dialogs_.askYesNo(title, question);
}

} // namespace pontelo

#include "shell/Principal.h"

#include "common/error.h"
#include "common/local_database.h"
#include "platform/start_with_windows.h"
#include "settings/banco_ini.h"
#include "shell/log_memo.h"
#include "shell/message_boxes.h"
#include "shell/message_timer.h"
#include "shell/tray_icon.h"
#include "shell/wait_cursor.h"
#include "shell/whole_number.h"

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

QString messageOf(const std::exception &error) {
  if (const auto *own = dynamic_cast<const Error *>(&error))
    return own->message();
  return QString::fromLocal8Bit(error.what());
}

} // namespace

QString GetFileVersion(Platform &platform, const QString &AFileName) {
  return platform.fileVersion(AFileName);
}

TForm1::TForm1(FormEnvironment environment)
    : clock_(environment.clock), platform_(environment.platform),
      application_(environment.application), folder_(environment.folder),
      executablePath_(environment.executablePath),
      messageBoxes_(environment.dialogs ? nullptr : std::make_unique<MessageBoxes>(this)),
      dialogs_(environment.dialogs ? *environment.dialogs : *messageBoxes_),
      defaults_(Defaults::load(folder_)), passwords_{.senhaConfig = defaults_.unlockCode,
                                                     .senhaPainel = defaults_.panelPassword},
      connectionName_(nextConnectionName()) {
  createControls();
  createQueries();
}

TForm1::~TForm1() {
  cycle_.reset();
  jobs_.reset();
  qryAux_.reset();
  qryParametro_.reset();
  qryEmpresa_.reset();
  Conexao_.close();
  Conexao_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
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
    }
    sendToTray();
    TrayIcon1->ShowBalloonHint();
    application_.setShowMainForm(false);
    Labversao->setText(QStringLiteral("Versão: ") + GetFileVersion(platform_, executablePath_));
    if (!qryParametro_->isOpen())
      openQuery(*qryParametro_);
    LeDados();
  } catch (const std::exception &error) {
    failure = messageOf(error);
  }

  if (!bIniciado) {
    bIniciado = true;
    if (chkIniciarWindows->isChecked())
      tmrIniciar->setEnabled(true);
  }
  try {
    openQuery(*qryEmpresa_);
  } catch (const std::exception &error) {
    failure = messageOf(error); // raised while finishing, it takes the place of an earlier one
  }
  showEmpresa();

  // A copy that is ending because another one runs shows nothing at all.
  if (failure && !application_.Terminated())
    showMessage(*failure);
}

void TForm1::connectLocalDatabase() {
  Conexao_.close();
  // Banco.ini names the database; the client library is the system's Firebird client.
  const LocalDatabaseParams params = readBancoIni(folder_, defaults_);
  try {
    const WaitCursor busy;
    Conexao_ = pontelo::connectLocalDatabase(params, connectionName_);
  } catch (const Error &error) {
    append(QStringLiteral("Falha ao conectar Banco Local"));
    append(error.message());
    Conexao_ = QSqlDatabase::database(connectionName_, false);
  }
  createQueries(); // the ones made before hold the connection that was just replaced
}

void TForm1::createQueries() {
  qryAux_.emplace(Conexao_);
  qryParametro_.emplace(Conexao_);
  qryParametro_->setSql(
      QStringLiteral("select servidor_app, senha_app, usuario_app, database_app from config"));
  qryEmpresa_.emplace(Conexao_);
  qryEmpresa_->addLine(
      QStringLiteral("Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp"));
  qryEmpresa_->addLine(QStringLiteral("left join cidade cid on cid.codigo=emp.id_cidade"));
  qryEmpresa_->addLine(QStringLiteral("/*where*/"));
  qryEmpresa_->addLine(QStringLiteral("/*ordem*/"));
  jobs_.emplace(*qryAux_, Conexao_, ConexaoAPP_, *this, IdHTTP1_, *this, clock_, *this);
  cycle_.emplace(*jobs_, *this, *this, platform_, clock_, *this, *this, values_);
}

void TForm1::openQuery(Query &q) {
  const WaitCursor busy;
  // Like a query that connects on first use: a connection that failed at start-up is tried again,
  // and its own error is the one reported.
  if (!Conexao_.isOpen() && !Conexao_.open())
    throw Error(Conexao_.lastError().text());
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
  TimeGo->setInterval(qint64{wholeNumber(values_.tempo)} * 60000);
  TimeGo->setEnabled(true);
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
}

void TForm1::showMessage(const QString &text) {
  dialogs_.showMessage(text);
}

bool TForm1::askYesNo(const QString &title, const QString &question) {
  return dialogs_.askYesNo(title, question);
}

} // namespace pontelo

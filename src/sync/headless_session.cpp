#include "sync/headless_session.h"

#include "common/error.h"
#include "common/local_database.h"
#include "mirror/le_dados.h"
#include "platform/start_with_windows.h"
#include "settings/app_settings.h"
#include "settings/banco_ini.h"

#include <QCoreApplication>
#include <QDir>

namespace pontelo {
namespace {

const QString kConnection = QStringLiteral("Conexao");

} // namespace

HeadlessSession::HeadlessSession(QString folder, QString executablePath, Platform &platform,
                                 const Clock &clock, LogPane &log)
    : folder_(std::move(folder)), executablePath_(std::move(executablePath)), platform_(platform),
      clock_(clock), log_(log), defaults_(Defaults::load(folder_)),
      conexaoApp_(QStringLiteral("ConexaoAPP")) {
  start();
}

HeadlessSession::~HeadlessSession() {
  cycle_.reset();
  jobs_.reset();
  qryAux_.reset();
  conexao_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(kConnection);
}

// The tray program's start-up without its window steps: local database, settings, app database
// parameters. Failures are logged and the run goes on, as the window's start-up does.
void HeadlessSession::start() {
  try {
    conexao_ = connectLocalDatabase(readBancoIni(folder_, defaults_), kConnection);
  } catch (const Error &e) {
    conexao_ = QSqlDatabase::database(kConnection, false);
    log_.append(QStringLiteral("Falha ao conectar Banco Local"));
    log_.append(e.message());
  }
  qryAux_ = std::make_unique<Query>(conexao_);
  abreConfig(QDir(folder_).filePath(QStringLiteral("app.ini")), defaults_, controls_, values_);
  try {
    Query qryParametro(conexao_);
    qryParametro.setSql(qryParametroSql);
    qryParametro.open();
    LeDados(qryParametro, conexaoApp_, defaults_.cipherKey, log_, clock_);
  } catch (const Error &e) {
    log_.append(e.message());
  }
  jobs_ = std::make_unique<SyncJobs>(*qryAux_, conexao_, conexaoApp_, controls_, poster_, log_,
                                     clock_, *this);
  cycle_ = std::make_unique<SyncCycle>(*jobs_, *this, controls_, platform_, clock_, log_, *this,
                                       values_);
}

bool HeadlessSession::once() {
  return cycle_->cxBtn_syncClick();
}

void HeadlessSession::startService() {
  bool ok = false;
  const int minutes = values_.tempo.trimmed().toInt(&ok);
  if (!ok || minutes <= 0)
    throw Error(QStringLiteral("'%1' não é um intervalo válido em minutos.").arg(values_.tempo));
  timeGo_.setInterval(minutes * 60000);
  QObject::connect(&timeGo_, &QTimer::timeout, [this] { cycle_->TimeGoTimer(); });
  timeGo_.start();
}

void HeadlessSession::mensagens(const QString &) {} // no tray without a window

void HeadlessSession::setTimeGoEnabled(bool enabled) {
  // Without a service loop there is no interval, and nothing to re-arm.
  if (enabled && timeGo_.interval() > 0)
    timeGo_.start();
  else
    timeGo_.stop();
}

void HeadlessSession::salvaConfiguracoes(const QString &liga) {
  pontelo::salvaConfiguracoes(
      QDir(folder_).filePath(QStringLiteral("app.ini")), liga, defaults_, controls_,
      [this](bool iniciar) { InciarComWindows(platform_, iniciar, executablePath_); });
}

void HeadlessSession::closeMainWindow() {
  QCoreApplication::quit();
}

void HeadlessSession::restart() {} // a run without a window is started by its own caller

void HeadlessSession::showMessage(const QString &text) {
  log_.append(text);
}

bool HeadlessSession::askYesNo(const QString &, const QString &question) {
  log_.append(question + QStringLiteral(" Não"));
  return false;
}

} // namespace pontelo

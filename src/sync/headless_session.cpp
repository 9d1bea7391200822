#include "sync/headless_session.h"

#include "common/error.h"
#include "mirror/le_dados.h"
#include "platform/start_with_windows.h"
#include "settings/app_settings.h"
#include "settings/banco_ini.h"
#include "settings/sync_interval.h"

#include <QCoreApplication>
#include <QDir>

namespace pontelo {

HeadlessSession::HeadlessSession(const ProgramFolders &folders, QString executablePath,
                                 Platform &platform, const Clock &clock, LogPane &log,
                                 const StopRequest &stop, SyncHealth &health)
    : folder_(folders.settings), executablePath_(std::move(executablePath)), platform_(platform),
      clock_(clock), log_(log), health_(health), defaults_(Defaults::load(folders.defaults)),
      conexao_(readBancoIni(folder_, defaults_), QStringLiteral("Conexao"), stop),
      qryAux_(conexao_.database()), conexaoApp_(QStringLiteral("ConexaoAPP")), poster_({}, &stop),
      jobs_(qryAux_, conexao_, conexaoApp_, controls_, poster_, log_, clock_, *this),
      cycle_(jobs_, *this, controls_, values_,
             CycleContext{.platform = platform_,
                          .clock = clock_,
                          .log = log_,
                          .dialogs = *this,
                          .stop = stop,
                          .outcomes = health}) {
  start();
}

HeadlessSession::~HeadlessSession() = default;

// The tray program's start-up without its window steps: local database, settings, app database
// parameters. Failures are logged and the run goes on, as the window's start-up does.
void HeadlessSession::start() {
  try {
    conexao_.ensureOpen();
  } catch (const Error &e) {
    log_.append(QStringLiteral("Falha ao conectar Banco Local"));
    log_.append(e.message());
  }
  abreConfig(QDir(folder_).filePath(QStringLiteral("app.ini")), defaults_, controls_, values_);
  if (conexao_.isOpen())
    readAppParameters();
}

void HeadlessSession::readAppParameters() {
  try {
    Query qryParametro(conexao_.database());
    qryParametro.setSql(qryParametroSql);
    qryParametro.open();
    LeDados(qryParametro, conexaoApp_, defaults_.cipherKey, log_, clock_);
  } catch (const Error &e) {
    log_.append(e.message());
  }
}

void HeadlessSession::localDatabaseOpened() {
  readAppParameters();
}

bool HeadlessSession::guarded(const std::function<bool()> &cycle) {
  try {
    return cycle();
  } catch (...) {
    log_.append(caughtMessage());
  }
  return false;
}

bool HeadlessSession::once() {
  return guarded([this] { return cycle_.cxBtn_syncClick(); });
}

void HeadlessSession::startService() {
  const auto interval = syncInterval(values_.tempo);
  if (interval.count() <= 0)
    throw Error(QStringLiteral("'%1' não é um intervalo válido em minutos.").arg(values_.tempo));
  timeGo_.setInterval(interval);
  health_.automaticSync(true, std::chrono::duration_cast<std::chrono::minutes>(interval).count());
  QObject::connect(&timeGo_, &QTimer::timeout, [this] {
    guarded([this] {
      cycle_.TimeGoTimer();
      return true;
    });
    timeGo_.start(); // a cycle that failed half-way must not stop the ones after it
  });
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

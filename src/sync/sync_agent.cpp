#include "sync/sync_agent.h"

#include "common/error.h"
#include "mirror/le_dados.h"
#include "platform/start_with_windows.h"
#include "settings/banco_ini.h"

#include <QDir>

namespace pontelo {
namespace {

// Each agent has a connection of its own, also when tests run several in one process.
QString connectionName(const void *agent, const char *kind) {
  return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(quintptr(agent), 0, 16);
}

} // namespace

SyncAgent::SyncAgent(AgentEnvironment environment, AgentFrontEnd &frontEnd)
    : folders_(environment.folders), executablePath_(std::move(environment.executablePath)),
      platform_(environment.platform), clock_(environment.clock), log_(environment.log),
      frontEnd_(frontEnd), defaults_(Defaults::load(environment.folders.defaults)),
      passwords_{.senhaConfig = defaults_.unlockCode, .senhaPainel = defaults_.panelPassword},
      conexao_(LocalDatabaseParams{}, connectionName(this, "Conexao"), environment.stop),
      qryAux_(conexao_.database()), conexaoApp_(connectionName(this, "ConexaoAPP")),
      secret_(environment.folders.settings),
      keys_([this] { return secret_.value(); }, log_, clock_),
      poster_({}, &environment.stop, &keys_),
      jobs_(qryAux_, conexao_, conexaoApp_, options_, poster_, log_, clock_, frontEnd_),
      cycle_(jobs_, *this, options_, values_,
             CycleContext{.platform = platform_,
                          .clock = clock_,
                          .log = log_,
                          .dialogs = frontEnd_,
                          .stop = environment.stop,
                          .outcomes = environment.outcomes}) {}

SyncAgent::~SyncAgent() = default;

QString SyncAgent::appIniPath() const {
  return QDir(folders_.settings).filePath(QStringLiteral("app.ini"));
}

void SyncAgent::connectLocalDatabase() {
  try {
    conexao_.setParams(localDatabaseSettings(folders_, defaults_));
  } catch (const Error &error) {
    conexao_.setUnusable(error.message()); // what every later attempt to open it says
  }
  try {
    conexao_.ensureOpen();
  } catch (const Error &error) {
    log_.append(kLocalDatabaseFailed);
    log_.append(error.message());
  }
}

void SyncAgent::abreConfig() {
  passwords_ = pontelo::abreConfig(appIniPath(), defaults_, options_, values_);
}

// Like a query that connects on first use: a connection that failed at start-up is tried again,
// and its own error is the one raised.
void SyncAgent::readAppParameters() {
  conexao_.ensureOpen();
  Query qryParametro(conexao_.database());
  qryParametro.setSql(qryParametroSql);
  qryParametro.open();
  LeDados(qryParametro, conexaoApp_, defaults_.cipherKey, log_, clock_);
}

void SyncAgent::localDatabaseOpened() {
  try {
    readAppParameters();
  } catch (const Error &error) {
    log_.append(error.message());
  }
  frontEnd_.localDatabaseReopened();
}

void SyncAgent::salvaConfiguracoes(bool ligado) {
  pontelo::salvaConfiguracoes(appIniPath(), ligado, defaults_, options_, [this](bool iniciar) {
    InciarComWindows(platform_, iniciar, executablePath_);
  });
}

} // namespace pontelo

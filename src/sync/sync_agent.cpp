#include "sync/sync_agent.h"

#include "common/error.h"
#include "settings/banco_ini.h"

#include <QDir>

namespace pontelo {
namespace {

// Each agent has a connection of its own, also when tests run several in one process.
QString connectionName(const void *agent, const char *kind) {
  return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(quintptr(agent), 0, 16);
}

} // namespace

SyncAgent::SyncAgent(Environment environment, FrontEnd &frontEnd)
    : environment_(std::move(environment)),
      defaults_(Defaults::load(environment_.folders.defaults)),
      passwords_{.senhaConfig = defaults_.unlockCode, .senhaPainel = defaults_.panelPassword},
      settings_(QDir(environment_.folders.settings).filePath(QStringLiteral("app.ini")), defaults_,
                options_, values_, environment_.platform, environment_.executablePath),
      conexao_(LocalDatabaseParams{}, connectionName(this, "Conexao"), environment_.stop),
      qryAux_(conexao_.database()), conexaoApp_(connectionName(this, "ConexaoAPP")),
      secret_(environment_.folders.settings),
      keys_([this] { return secret_.value(); }, environment_.log, environment_.clock),
      poster_({}, &environment_.stop, &keys_),
      jobs_(qryAux_, conexao_, conexaoApp_, options_, settings_, defaults_.cipherKey, poster_,
            environment_.log, environment_.clock, frontEnd),
      cycle_(jobs_, frontEnd, options_, values_, environment_) {}

SyncAgent::~SyncAgent() = default;

SettingsStep SyncAgent::loadSettings() {
  passwords_ = settings_.abreConfig();
  return SettingsStep{.automaticSync = values_.ligado};
}

DatabaseStep SyncAgent::attachLocalDatabase(AppParameters appParameters) {
  try {
    conexao_.setParams(localDatabaseSettings(environment_.folders, defaults_));
  } catch (const Error &error) {
    conexao_.setUnusable(error.message()); // what every later attempt to open it says
  }
  DatabaseStep step;
  step.state = jobs_.openLocalDatabase(); // a failure is logged
  // Asking an unreachable database again would wait on the same server a second time.
  if (step.state == LocalDatabaseState::Unreachable || appParameters == AppParameters::Skip)
    return step;
  try {
    jobs_.readAppParameters();
  } catch (...) {
    step.failure = caughtMessage();
  }
  return step;
}

} // namespace pontelo

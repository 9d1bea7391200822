/*
 * Runs a MariaDB server through the server script, with one temporary folder behind start, stop
 * and kill.
 */
#include "support/private_server.h"

#include "support/server_script.h"

namespace pontelo::test {

namespace {
const QString kScript = QStringLiteral("mariadb-server.sh");
}

PrivateServer::PrivateServer() {
  // Only this first attempt sets started_; a later start() reports its outcome through its return
  // value alone.
  started_ = start();
}

PrivateServer::~PrivateServer() {
  runServerScript(kScript, QStringLiteral("stop"), dir_.path());
}

bool PrivateServer::start() {
  const std::optional<QString> exports =
      runServerScript(kScript, QStringLiteral("start"), dir_.path());
  if (!exports)
    return false;
  server_ = AppServer::fromExports(*exports);
  return true;
}

void PrivateServer::kill() {
  killServer(dir_.filePath(QStringLiteral("mariadb/mariadbd.pid")));
}

} // namespace pontelo::test

#include "support/private_server.h"

#include "support/server_script.h"

#include <QFile>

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

qint64 PrivateServer::pid() const {
  QFile file(dir_.filePath(QStringLiteral("mariadb/mariadbd.pid")));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

void PrivateServer::kill() {
  killServer(dir_.filePath(QStringLiteral("mariadb/mariadbd.pid")));
}

} // namespace pontelo::test

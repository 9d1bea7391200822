#pragma once

#include "support/app_db.h"

#include <QTemporaryDir>

namespace pontelo::test {

// A MariaDB server of the test's own, started with scripts/mariadb-server.sh in a temporary
// folder, so that the test may kill it.
class PrivateServer {
public:
  PrivateServer();
  ~PrivateServer();

  bool started() const { return started_; }
  const AppServer &server() const { return server_; }

  // Kills the server at once and waits until its process is gone.
  void kill();
  // Starts it again on the same data, port and account.
  bool start();
  // The server's process, as the start script recorded it; 0 when unknown.
  qint64 pid() const;

private:
  QTemporaryDir dir_;
  AppServer server_;
  bool started_ = false;
};

} // namespace pontelo::test

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pontelo::test {

// A Firebird server of the test's own on a free loopback port, run with
// scripts/firebird-server.sh in a temporary folder, so that the test may stop, kill and start it
// again on the same port. Not started until start() is called.
class PrivateFirebird {
public:
  PrivateFirebird();
  ~PrivateFirebird();

  int port() const { return port_; }
  bool start();
  bool stop();
  // Kills the server at once and waits until its process is gone.
  void kill();
  // A database made from the schema through the server, in a folder the server's account can
  // write; its path.
  QString createDatabase(const QString &name);

private:
  bool runScript(const QString &action);

  QTemporaryDir dir_;
  int port_ = 0;
};

} // namespace pontelo::test

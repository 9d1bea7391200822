#pragma once

#include "support/service_environment.h"

#include <QString>

namespace pontelo::test {

// A loopback port that refuses connections: bound, never listening, for as long as it lives.
class RefusingPort final {
public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort &) = delete;
  RefusingPort &operator=(const RefusingPort &) = delete;
  int port() const { return port_; }

private:
  int socket_ = -1;
  int port_ = 0;
};

// The database file at path made readable and writable by a server that runs under its own
// account, through its folder.
void shareWithServer(const QString &folder, const QString &path);

} // namespace pontelo::test

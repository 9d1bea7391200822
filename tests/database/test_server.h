#pragma once

#include <QString>
#include <optional>

namespace pontelo::test {

// The Firebird server that scripts/test.sh starts, from PONTELO_TEST_FIREBIRD ("host:port").
struct FirebirdServer {
  QString host;
  QString port;
};

// Empty when the variable is absent; the caller skips, or fails under PONTELO_REQUIRE_SERVICES=1.
std::optional<FirebirdServer> firebirdServer();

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

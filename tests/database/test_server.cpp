/*
 * Socket and file-permission helpers for the database connection tests.
 */
#include "test_server.h"

#include <QFile>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pontelo::test {

RefusingPort::RefusingPort() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port was left at 0, so bind lets the system pick a free one and getsockname reads back
  // which.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    ADD_FAILURE() << "no loopback port to refuse connections on";
    return;
  }
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
  if (socket_ >= 0)
    ::close(socket_);
}

// The folder needs its execute bits for another account to reach the file inside; only the file
// itself becomes writable for others.
void shareWithServer(const QString &folder, const QString &path) {
  using P = QFileDevice;
  QFile::setPermissions(folder, P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup |
                                    P::ExeGroup | P::ReadOther | P::ExeOther);
  QFile::setPermissions(path, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup |
                                  P::ReadOther | P::WriteOther);
}

} // namespace pontelo::test

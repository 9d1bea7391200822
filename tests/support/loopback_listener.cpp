#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace pontelo::test {
namespace {

bool readable(int socket, int milliseconds) {
  pollfd entry{socket, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) > 0;
}

} // namespace

LoopbackListener::LoopbackListener(Behaviour behaviour) : behaviour_(behaviour) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(socket_, reinterpret_cast<sockaddr *>(&address), size);
  ::listen(socket_, 16);
  ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &size);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackListener::~LoopbackListener() {
  stopping_ = true;
  thread_.join();
  ::close(socket_);
}

void LoopbackListener::serve() {
  std::vector<int> held; // silent connections stay open until the end
  while (!stopping_) {
    if (!readable(socket_, 50))
      continue;
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    ++accepted_;
    if (behaviour_ == Behaviour::Silent)
      held.push_back(connection);
    else
      answerEndlessly(connection);
  }
  for (const int connection : held)
    ::close(connection);
}

// The headers, then ones until the client hangs up.
void LoopbackListener::answerEndlessly(int connection) {
  while (readable(connection, 1000)) {
    char request[4096];
    const ssize_t got = ::recv(connection, request, sizeof request, MSG_DONTWAIT);
    if (got <= 0 || std::string(request, size_t(got)).find("\r\n\r\n") != std::string::npos)
      break;
  }
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
  ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
  const std::string ones(65536, '1');
  while (!stopping_ && ::send(connection, ones.data(), ones.size(), MSG_NOSIGNAL) > 0) {
  }
  ::close(connection);
}

} // namespace pontelo::test

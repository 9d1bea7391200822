/*
 * Runs a small TCP server on its own thread, to show how a client copes with a peer that is
 * silent, endless or brief. The constructor binds and listens before it starts the thread, so a
 * client can connect as soon as the port is known. The thread polls for connections and either
 * holds each one open or answers it before taking the next. The atomic stopping flag ends the
 * loop, and the destructor joins the thread before closing the listening socket.
 */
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
  // A hang-up or an error also counts as readable, and the call that follows then reports it.
  return ::poll(&entry, 1, milliseconds) > 0;
}

} // namespace

LoopbackListener::LoopbackListener(Behaviour behaviour, std::string reason)
    : behaviour_(behaviour), reason_(std::move(reason)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one and getsockname reads it back.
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
    // The short wait lets the loop notice the stopping flag within about 50 milliseconds when no
    // client comes.
    if (!readable(socket_, 50))
      continue;
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    ++accepted_;
    if (behaviour_ == Behaviour::Silent)
      held.push_back(connection);
    else
      answer(connection);
  }
  for (const int connection : held)
    ::close(connection);
}

// Reads the whole request (headers and a body of Content-Length bytes), then answers.
void LoopbackListener::answer(int connection) {
  std::string request;
  // The largest possible value stands for "length not known yet", so reading goes on until the
  // headers are complete.
  std::size_t expected = std::string::npos;
  // A second without data ends the reading, and the answer is sent all the same.
  while (request.size() < expected && readable(connection, 1000)) {
    char piece[65536];
    const ssize_t got = ::recv(connection, piece, sizeof piece, 0);
    if (got <= 0)
      break;
    request.append(piece, std::size_t(got));
    const std::size_t headersEnd = request.find("\r\n\r\n");
    if (expected == std::string::npos && headersEnd != std::string::npos) {
      const std::size_t length = request.find("Content-Length: ");
      // With the blank line found at 100 and a Content-Length of 20, the request is complete at
      // 124 bytes. A match past the headers, or none, counts as no body.
      expected = headersEnd + 4 +
                 (length < headersEnd ? std::stoul(request.substr(length + 16)) : std::size_t(0));
    }
  }
  if (behaviour_ == Behaviour::AnswerOne) {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n1";
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
  } else if (behaviour_ == Behaviour::AnswerZero) {
    // The reason brings its own line end, so leaving it out adds no blank line, which would end
    // the headers early.
    const std::string reason = reason_.empty() ? "" : "X-Pontelo-Motivo: " + reason_ + "\r\n";
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n" + reason + "Connection: close\r\n\r\n0";
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
  } else {
    // Without a Content-Length the body lasts until the connection closes, so the client cannot
    // tell how much is coming.
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
    ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string ones(65536, '1');
    // Once the client has gone, send fails and ends the loop; MSG_NOSIGNAL keeps that from killing
    // the process with SIGPIPE.
    while (!stopping_ && ::send(connection, ones.data(), ones.size(), MSG_NOSIGNAL) > 0) {
    }
  }
  ::close(connection);
}

} // namespace pontelo::test

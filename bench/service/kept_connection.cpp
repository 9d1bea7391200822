/*
 * Speaks just enough HTTP/1.1 over a plain TCP socket to send prepared form posts and read their
 * answers. An exchange opens the socket if none is open, sends the whole request, then reads one
 * answer delimited by its Content-Length. Success leaves the socket open for the next exchange; a
 * failure at any step closes it.
 */
#include "kept_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace pontelo::bench {
namespace {

// A service that stops answering costs each shop this long per post, counted as a failure, and
// never holds the run past its span by more.
constexpr timeval kAnswerTimeout{10, 0};

sockaddr_in loopback(const QByteArray &address, int port) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, address.constData(), &socketAddress.sin_addr);
  return socketAddress;
}

// The value of a header in a block of them, or -1.
long long contentLength(const QByteArray &headers) {
  // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes: "Content-Length: 42\r"
  // gives 42.
  for (const QByteArray &line : headers.split('\n'))
    if (line.toLower().startsWith("content-length:"))
      return line.mid(15).trimmed().toLongLong();
  return -1;
}

} // namespace

QByteArray formRequest(const QByteArray &path, int port, const QByteArray &encodedBody) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         QByteArray::number(encodedBody.size()) + "\r\n\r\n" + encodedBody;
}

KeptConnection::KeptConnection(int port, QByteArray sourceAddress)
    : port_(port), sourceAddress_(std::move(sourceAddress)) {}

KeptConnection::~KeptConnection() {
  close();
}

HttpAnswer KeptConnection::exchange(const QByteArray &request) {
  HttpAnswer answer;
  // The steps run in this order and stop at the first failure. Closing then matters: late bytes of
  // a broken answer would otherwise be read as the start of the next one. The failed request is
  // not sent again.
  if ((socket_ < 0 && !open()) || !sendAll(request) || !readAnswer(answer)) {
    close();
    return {};
  }
  return answer;
}

bool KeptConnection::open() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0)
    return false;
  const int on = 1;
  // Sends small writes at once instead of holding them back to be merged, which would add to the
  // measured latency.
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &kAnswerTimeout, sizeof kAnswerTimeout);
  setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &kAnswerTimeout, sizeof kAnswerTimeout);
  // Port 0 lets the system pick a free port; binding before connecting is what fixes the source
  // address.
  const sockaddr_in source = loopback(sourceAddress_, 0);
  const sockaddr_in service = loopback("127.0.0.1", port_);
  if (::bind(socket_, reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0 ||
      ::connect(socket_, reinterpret_cast<const sockaddr *>(&service), sizeof service) != 0) {
    close();
    return false;
  }
  return true;
}

bool KeptConnection::sendAll(const QByteArray &bytes) const {
  for (qsizetype sent = 0; sent < bytes.size();) {
    // send may take only part of the bytes, so the loop continues from where it stopped.
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
    // that would end the program.
    const ssize_t written =
        ::send(socket_, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (written <= 0)
      return false;
    sent += written;
  }
  return true;
}

// The status line, the headers, then as many body bytes as they announce.
bool KeptConnection::readAnswer(HttpAnswer &answer) {
  QByteArray received;
  qsizetype headerEnd = -1;
  long long length = -1;
  char buffer[16 * 1024];
  // Until the blank line is found only the first condition counts. With 80 bytes of headers and a
  // length of 1, reading ends once 81 bytes are in.
  while (headerEnd < 0 || received.size() < headerEnd + length) {
    const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0)
      return false;
    received.append(buffer, count);
    if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
      headerEnd += 4;
      length = contentLength(received.left(headerEnd));
      // Without a length the end of the body is unknown on a connection that stays open, so the
      // answer counts as failed.
      if (length < 0)
        return false;
    }
  }
  const QByteArray statusLine = received.left(received.indexOf("\r\n"));
  // "HTTP/1.1 200 OK" gives 200; a missing or non-numeric field gives 0, which is reported as
  // failure.
  answer.status = statusLine.split(' ').value(1).toLong();
  answer.body = received.mid(headerEnd, qsizetype(length));
  return answer.status != 0;
}

void KeptConnection::close() {
  if (socket_ >= 0)
    ::close(socket_);
  // Marks the socket as gone, so that a second close does nothing and the next exchange opens a
  // new one.
  socket_ = -1;
}

} // namespace pontelo::bench

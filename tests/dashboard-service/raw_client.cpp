/*
 * A plain blocking socket client that lets tests send raw bytes and watch how the server reacts.
 * The constructor either leaves a connected descriptor in fd_ or sets it to -1, and the other
 * methods test that value first, so they can be called after a failed connection or a close.
 */
#include "raw_client.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pontelo::test {

// Only the port of base is used, and it must be written out in the URL; the destination is the
// loopback address whatever the host says. The source port stays 0, so the kernel picks a free
// one.
RawClient::RawClient(const QString &base, const char *from) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(QUrl(base).port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from, &source.sin_addr);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A server that stops reading never holds a test for long.
  const timeval sendWait{10, 0};
  if (fd_ >= 0)
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof sendWait);
  if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0 ||
                   ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0))
    close();
}

RawClient::~RawClient() {
  close();
}

// A single call may take just part of the bytes, so the loop goes on from where it stopped.
// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that would
// end the test process.
bool RawClient::send(const QByteArray &bytes) {
  qsizetype sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n =
        ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += n;
  }
  return fd_ >= 0;
}

// The wait starts anew for each chunk: it limits the silence between chunks, not the total time.
QByteArray RawClient::receive(int waitMs) {
  QByteArray received;
  char buffer[4096];
  pollfd wait{fd_, POLLIN, 0};
  while (fd_ >= 0 && ::poll(&wait, 1, waitMs) > 0) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    received.append(buffer, n);
  }
  return received;
}

// Unlike receive, one deadline covers the whole call, so a server that keeps sending cannot extend
// it. Data is read and thrown away, because the end of the stream shows up only after it; a
// connection error counts as closed too.
bool RawClient::closedWithin(int waitMs) {
  const QDeadlineTimer deadline(waitMs);
  char buffer[4096];
  while (fd_ >= 0) {
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, int(deadline.remainingTime())) <= 0)
      return false;
    if (::recv(fd_, buffer, sizeof buffer, 0) <= 0)
      return true;
  }
  return true;
}

void RawClient::close() {
  if (fd_ >= 0)
    ::close(fd_);
  // Resetting to -1 makes a second close harmless, including the destructor's, which could
  // otherwise close a descriptor number reused elsewhere.
  fd_ = -1;
}

} // namespace pontelo::test

#include "common/firebird_probe.h"

#include "common/error.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pontelo {
namespace {

constexpr int kSlice = 100; // ms between looks at the stop request

// The op_connect packet of the wire protocol (XDR, big-endian), offering one protocol version.
// Its content hardly matters: any answer, even a refusal, shows that the server is there.
QByteArray connectPacket() {
  QByteArray packet;
  const auto put = [&](quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    packet.append(bytes, 4);
  };
  const auto putBytes = [&](const QByteArray &bytes) {
    put(quint32(bytes.size()));
    packet.append(bytes);
    packet.append(QByteArray((4 - bytes.size() % 4) % 4, '\0'));
  };
  put(1);  // op_connect
  put(19); // op_attach
  put(3);  // connect version 3
  put(1);  // generic architecture
  putBytes("probe");
  put(1);                                           // protocols offered
  putBytes(QByteArray("\x01\x05probe", 7));         // user identification: user "probe"
  for (const quint32 value : {10u, 1u, 2u, 3u, 2u}) // version 10, generic, rpc..batch, weight
    put(value);
  return packet;
}

struct AddressDeleter {
  void operator()(addrinfo *list) const { freeaddrinfo(list); }
};

class Connection final {
public:
  explicit Connection(int socket) : socket_(socket) {}
  ~Connection() { ::close(socket_); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;
  int get() const { return socket_; }

private:
  int socket_;
};

// Waits until the socket is ready for events (or fails); false when the deadline passed first.
bool waitFor(int socket, short events, const QDeadlineTimer &deadline, const StopRequest &stop,
             const QString &host) {
  while (!deadline.hasExpired()) {
    if (stop.requested())
      throw Error(QStringLiteral("Conexão com %1 interrompida: o programa está sendo encerrado.")
                      .arg(host));
    pollfd entry{socket, events, 0};
    if (::poll(&entry, 1, kSlice) > 0)
      return true;
  }
  return false;
}

} // namespace

void waitForFirebirdAnswer(const QString &host, int port, std::chrono::milliseconds limit,
                           const StopRequest &stop) {
  const QDeadlineTimer deadline(limit.count());
  const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
  const auto silent = [&] {
    return Error(QStringLiteral("O servidor Firebird em %1 não respondeu em %2 s.")
                     .arg(where)
                     .arg(limit.count() / 1000));
  };

  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints,
                  &found) != 0)
    return; // the client reports a name it cannot resolve in its own words
  const std::unique_ptr<addrinfo, AddressDeleter> addresses(found);

  const Connection connection(::socket(found->ai_family, SOCK_STREAM, 0));
  if (connection.get() < 0)
    return;
  fcntl(connection.get(), F_SETFL, fcntl(connection.get(), F_GETFL) | O_NONBLOCK);
  if (::connect(connection.get(), found->ai_addr, found->ai_addrlen) != 0) {
    if (!waitFor(connection.get(), POLLOUT, deadline, stop, where))
      throw silent();
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(connection.get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0)
      return; // refused or unreachable: the client says so at once
  }
  const QByteArray packet = connectPacket();
  if (::send(connection.get(), packet.constData(), int(packet.size()), 0) != packet.size())
    return;
  if (!waitFor(connection.get(), POLLIN, deadline, stop, where))
    throw silent();
}

} // namespace pontelo

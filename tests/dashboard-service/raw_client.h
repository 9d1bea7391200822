#pragma once

#include <QByteArray>
#include <QString>

namespace pontelo::test {

// A TCP connection to 127.0.0.1 that writes exactly what it is given, as slowly or as
// incompletely as a test needs.
class RawClient final {
public:
  // base: "http://127.0.0.1:port"; from: the loopback address it connects from, so that a test
  // can play a second client on the same machine.
  explicit RawClient(const QString &base, const char *from = "127.0.0.1");
  ~RawClient();
  RawClient(const RawClient &) = delete;
  RawClient &operator=(const RawClient &) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const QByteArray &bytes);
  // What the server sent until it closed or the wait ran out.
  QByteArray receive(int waitMs);
  // True when the server closes the connection within the wait, whatever it sent before.
  bool closedWithin(int waitMs);
  void close();

private:
  int fd_ = -1;
};

} // namespace pontelo::test

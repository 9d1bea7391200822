#pragma once

#include "http_load.h"

#include <QByteArray>

namespace pontelo::bench {

// A POST of a form, written out whole once: status line, headers and body.
QByteArray formRequest(const QByteArray &path, int port, const QByteArray &encodedBody);

// One kept-alive HTTP/1.1 connection to a service on loopback that sends requests written out
// beforehand, so that the load of many shops costs the machine little beside the service it
// measures. One thread at a time.
class KeptConnection final {
public:
  // sourceAddress: the loopback address to connect from, as HttpClient takes it.
  KeptConnection(int port, QByteArray sourceAddress);
  ~KeptConnection();
  KeptConnection(const KeptConnection &) = delete;
  KeptConnection &operator=(const KeptConnection &) = delete;

  // Sends the request and reads its answer; status 0 when the connection failed or the answer
  // took over 10 s, and the next request opens a new one.
  HttpAnswer exchange(const QByteArray &request);

private:
  bool open();
  bool sendAll(const QByteArray &bytes) const;
  bool readAnswer(HttpAnswer &answer);
  void close();

  int port_;
  QByteArray sourceAddress_;
  int socket_ = -1;
};

} // namespace pontelo::bench

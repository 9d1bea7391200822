#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>
#include <functional>
#include <utility>

using CURL = void;

namespace pontelo::bench {

using Form = QList<std::pair<QByteArray, QByteArray>>;

// The form as a browser sends it (application/x-www-form-urlencoded).
QByteArray encodedForm(const Form &form);

struct HttpAnswer {
  long status = 0; // 0: no answer
  QByteArray body;
  QByteArray cookie; // the "name=value" of every Set-Cookie, joined by "; "; empty when none
};

// One client on one kept-alive connection to the service; one thread at a time.
class HttpClient final {
public:
  // sourceAddress: a loopback address to connect from, so that the service's per-address limits
  // see one client per simulated shop; the system's choice when empty.
  explicit HttpClient(QByteArray base, const QByteArray &sourceAddress = {});
  ~HttpClient();
  HttpClient(const HttpClient &) = delete;
  HttpClient &operator=(const HttpClient &) = delete;

  // headers: more request headers, "Name: value".
  HttpAnswer get(const QByteArray &path, const QByteArray &cookie = {},
                 const QList<QByteArray> &headers = {});
  HttpAnswer post(const QByteArray &path, const Form &form, const QByteArray &cookie = {});

private:
  HttpAnswer perform(const QByteArray &path, const QByteArray &cookie,
                     const QList<QByteArray> &headers = {});

  QByteArray base_;
  CURL *handle_;
};

// Successful requests per second of `clients` clients each repeating `request` on its own
// connection for `span`; `request(client, index)` says whether it succeeded.
double requestsPerSecond(const QByteArray &base, int clients, std::chrono::milliseconds span,
                         const std::function<bool(HttpClient &, int)> &request);

} // namespace pontelo::bench

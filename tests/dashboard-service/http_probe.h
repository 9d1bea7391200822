#pragma once

#include "support/form_text.h"
#include <QByteArray>
#include <QList>
#include <QString>

namespace pontelo::test {

// One request and what came back, through libcurl, never a proxy.
struct HttpResult {
  int curlCode = 0; // CURLE_OK when an answer arrived
  long status = 0;
  QByteArray headers;
  QByteArray body;

  // The value of the first Set-Cookie for that name, empty when none.
  QByteArray cookie(const QByteArray &name) const;
  QByteArray header(const QByteArray &name) const;
};

struct HttpCall {
  QString url;
  QByteArray body; // a POST when not null
  QList<QByteArray> headers;
  QString authority = {};        // for HTTPS
  QByteArray method = {};        // instead of GET or POST, when not empty
  QByteArray sourceAddress = {}; // a loopback address to connect from, e.g. "127.0.0.2"
};

HttpResult perform(const HttpCall &call);
// All at once over separate connections, from one thread.
QList<HttpResult> performTogether(const QList<HttpCall> &calls);

} // namespace pontelo::test

#pragma once

#include "common/clock.h"
#include "common/log.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace pontelo {

// Where a post goes, as a key is made for it: scheme, host and port, the port always explicit.
struct ServiceOrigin {
  QString scheme; // lower case
  QString host;   // lower case, an IPv6 address without its brackets
  int port = 0;

  // Nothing when the address is not an http or https address with a host.
  static std::optional<ServiceOrigin> of(const QString &address);
  // "https://painel.loja.com.br:443", "http://[::1]:8080".
  QString text() const;
  // Only these may be sent the key: nobody on the way can read it.
  bool secure() const;
};

// The installation's key for one service: an HMAC of the origin under the installation secret, in
// lower-case hex. A service learns only its own key, never one another service would accept.
QByteArray installationKey(const QByteArray &secret, const ServiceOrigin &origin);

// Decides, post by post, whether the installation's key goes with it. The secret is asked for only
// when a key is about to be sent; a key withheld from an address is logged once per run.
// A key is made for the text of an origin, so the same service reached by another name
// ("localhost" for "127.0.0.1") gets another key and refuses it: the origin that last accepted the
// key is kept, in the file `acceptedRecord` when one is given, for a refusal to name it.
class ServiceKeys final {
public:
  ServiceKeys(std::function<QByteArray()> secret, LogPane &log, const Clock &clock,
              QString acceptedRecord = {});

  // "Bearer <key>" for an HTTPS or loopback address; nothing otherwise. Raises Error when the
  // secret cannot be had.
  std::optional<QByteArray> authorization(const QString &address);

  // The service at address accepted the key sent to it.
  void accepted(const QString &address);
  // The origin that last accepted a key ("http://127.0.0.1:8080"); empty when none did.
  QString acceptedBy();

private:
  std::function<QByteArray()> secret_;
  LogPane &log_;
  const Clock &clock_;
  QSet<QString> withheldFrom_;
  const QString acceptedRecord_;
  std::optional<QString> acceptedBy_; // read from the record at first need
};

} // namespace pontelo

// What the service's own code reads of a request: the framing headers, the installation key and
// the forwarded client. Any header lines give an answer, a key is accepted only in its one form,
// and nobody but the trusted proxy chooses the client's address.
#include "forwarded_client.h"
#include "http_exchange.h"
#include "installation_key.h"
#include "property.h"
#include "request_framing.h"

#include <QRegularExpression>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo::service;
  using pontelo::fuzz::require;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

  // One header a line, "name: value", as the library hands them over.
  HttpRequest request;
  for (const QByteArray &line : bytes.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
      request.headers.emplace_back(line.left(colon).toStdString(),
                                   line.mid(colon + 1).trimmed().toStdString());
  }
  ambiguousFraming(request);

  const std::string authorization = request.header("Authorization");
  const PresentedKey key = PresentedKey::fromHeader(authorization);
  static const QRegularExpression keyForm(QStringLiteral("^Bearer [0-9a-f]{64}$"));
  if (key.present()) {
    require(keyForm.match(QString::fromStdString(authorization)).hasMatch(),
            "a key is present only in its one form", QString::fromStdString(authorization));
    require(key.digest().size() == 64, "a digest of 64 hex digits");
    require(key.matches(key.digest()) && !key.matches(QString()), "the digest matches itself only");
  } else {
    require(key.digest().isEmpty() && !key.matches(QString()), "no key matches nothing");
  }

  const std::string peer = "192.0.2.7";
  HttpRequest fromPeer = request;
  identifyClient(fromPeer, peer, "192.0.2.1");
  require(fromPeer.clientAddress == peer, "an untrusted peer speaks for itself",
          QString::fromStdString(fromPeer.clientAddress));
  HttpRequest fromProxy = request;
  identifyClient(fromProxy, "192.0.2.1", "192.0.2.1");
  static const QRegularExpression numeric(QStringLiteral("^[0-9a-fA-F:.]+$"));
  require(numeric.match(QString::fromStdString(fromProxy.clientAddress)).hasMatch(),
          "the proxy's word is taken only as a numeric address",
          QString::fromStdString(fromProxy.clientAddress));
  return 0;
}

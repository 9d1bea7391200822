#include "post/installation_key.h"

#include "common/atomic_file.h"
#include "common/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace pontelo {
namespace {

bool loopbackHost(const QString &host) {
  if (host == u"localhost" || host == u"::1")
    return true;
  const QStringList parts = host.split(u'.');
  // The name 127.0.0.1.example.com splits into six parts and is refused; 127.x.0.1 has four but
  // fails the number test below.
  if (parts.size() != 4 || parts.first() != u"127")
    return false;
  return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok && value >= 0 && value <= 255;
  });
}

} // namespace

std::optional<ServiceOrigin> ServiceOrigin::of(const QString &address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
    return std::nullopt;
  return ServiceOrigin{.scheme = scheme,
                       .host = url.host().toLower(),
                       .port = url.port(scheme == u"https" ? 443 : 80)};
}

QString ServiceOrigin::text() const {
  // Only an IPv6 host holds a colon; the brackets keep its last group apart from the port.
  const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
  return QStringLiteral("%1://%2:%3").arg(scheme, shownHost).arg(port);
}

bool ServiceOrigin::secure() const {
  return scheme == u"https" || loopbackHost(host);
}

QByteArray installationKey(const QByteArray &secret, const ServiceOrigin &origin) {
  return QMessageAuthenticationCode::hash(origin.text().toUtf8(), secret,
                                          QCryptographicHash::Sha256)
      .toHex();
}

ServiceKeys::ServiceKeys(std::function<QByteArray()> secret, LogPane &log, const Clock &clock,
                         QString acceptedRecord)
    : secret_(std::move(secret)), log_(log), clock_(clock),
      acceptedRecord_(std::move(acceptedRecord)) {}

std::optional<QByteArray> ServiceKeys::authorization(const QString &address) {
  const std::optional<ServiceOrigin> origin = ServiceOrigin::of(address);
  // A malformed address fails in the post itself, with the client's own message.
  if (!origin)
    return std::nullopt;
  if (origin->secure())
    return "Bearer " + installationKey(secret_(), *origin);
  // The set holds origins, not addresses, so two paths on one host and port give a single log
  // line.
  if (!withheldFrom_.contains(origin->text())) {
    withheldFrom_.insert(origin->text());
    logEvent(log_, clock_,
             QStringLiteral("A chave desta instalação não foi enviada a %1: o endereço não usa "
                            "HTTPS e não é local, e a chave iria aberta pela rede.")
                 .arg(origin->text()));
  }
  return std::nullopt;
}

QString ServiceKeys::acceptedBy() {
  if (!acceptedBy_) {
    QFile file(acceptedRecord_);
    // An origin is a short line; anything else in the file is not a record of this program.
    const QString text = !acceptedRecord_.isEmpty() && file.open(QIODevice::ReadOnly)
                             ? QString::fromUtf8(file.read(512)).trimmed()
                             : QString();
    const std::optional<ServiceOrigin> origin = ServiceOrigin::of(text);
    acceptedBy_ = origin ? origin->text() : QString();
  }
  return *acceptedBy_;
}

// The record is only a hint for a later refusal: one that cannot be written is passed over.
void ServiceKeys::accepted(const QString &address) {
  const std::optional<ServiceOrigin> origin = ServiceOrigin::of(address);
  if (!origin || acceptedBy() == origin->text())
    return;
  acceptedBy_ = origin->text();
  if (acceptedRecord_.isEmpty())
    return;
  try {
    QDir().mkpath(QFileInfo(acceptedRecord_).absolutePath());
    replaceFileContents(acceptedRecord_, acceptedBy_->toUtf8() + '\n');
  } catch (const Error &) {
  }
}

} // namespace pontelo

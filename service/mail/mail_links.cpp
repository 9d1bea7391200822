/*
 * Builds signed links and reads them back when they are followed. Both directions go through
 * signedText, which must give the same bytes for signing and for verifying. signedLink writes the
 * values as c0, c1 and so on, the expiry as ate and the signature as assinatura; readSigned looks
 * them up by these names. Each writing method and its reader must agree on the path and on the
 * order of the fields.
 */
#include "mail_links.h"

#include <QUrl>
#include <QUrlQuery>

namespace pontelo::service {
namespace {

// Longer values are no link the service wrote.
constexpr std::size_t kLongestField = 320;

// These words stand inside links that hold for up to 60 days; changing one makes readUnsubscribe
// refuse links already sent.
const char *kindName(MailKind kind) {
  return kind == MailKind::SilenceAlert ? "alerta" : "resumo";
}

// The path is signed too, so a confirmation's signature does not fit an unsubscribe link, though
// both carry two fields.
QByteArray signedText(const char *path, const QStringList &fields, qint64 until) {
  return (QString::fromLatin1(path) + u'\n' + fields.join(u'\n') + u'\n' + QString::number(until))
      .toUtf8();
}

// Missing and overlong values both come back empty, which readSigned refuses for the c fields and
// for the expiry.
std::string field(const MailLinks::Query &query, const char *name) {
  const auto found = query.find(name);
  return found == query.end() || found->second.size() > kLongestField ? std::string()
                                                                      : found->second;
}

} // namespace

QString MailLinks::signedLink(const char *path, const QStringList &fields, qint64 until) const {
  QUrlQuery query;
  for (qsizetype i = 0; i < fields.size(); ++i)
    query.addQueryItem(QStringLiteral("c%1").arg(i), fields[i]);
  query.addQueryItem(QStringLiteral("ate"), QString::number(until));
  query.addQueryItem(QStringLiteral("assinatura"),
                     QString::fromLatin1(key_.sign(signedText(path, fields, until))));
  return base_ + QLatin1String(path) + u'?' + query.toString(QUrl::FullyEncoded);
}

std::optional<QStringList> MailLinks::readSigned(const char *path, const Query &query, int fields,
                                                 const QDateTime &now) const {
  QStringList values;
  for (int i = 0; i < fields; ++i) {
    const std::string value = field(query, ("c" + std::to_string(i)).c_str());
    if (value.empty())
      return std::nullopt;
    values.append(QString::fromStdString(value));
  }
  bool number = false;
  // Seconds since the epoch; an empty or non-numeric value leaves number false.
  const qint64 until = QString::fromStdString(field(query, "ate")).toLongLong(&number);
  const std::string signature = field(query, "assinatura");
  // A link still holds in the very second it expires: with until at 1000, a now of 1000 passes
  // this test and 1001 does not.
  if (!number || until < now.toSecsSinceEpoch() ||
      !key_.verify(signedText(path, values, until), QByteArray::fromStdString(signature)))
    return std::nullopt;
  return values;
}

QString MailLinks::unsubscribe(const QString &email, MailKind kind, const QDateTime &now) const {
  return signedLink("/avisos/sair", {email, QLatin1String(kindName(kind))},
                    now.addDays(kUnsubscribeDays).toSecsSinceEpoch());
}

QString MailLinks::confirmation(const QString &email, const QString &address,
                                const QDateTime &now) const {
  return signedLink("/avisos/confirmar", {email, address},
                    now.addSecs(kConfirmationSeconds).toSecsSinceEpoch());
}

std::optional<MailLinks::Unsubscribe> MailLinks::readUnsubscribe(const Query &query,
                                                                 const QDateTime &now) const {
  const std::optional<QStringList> fields = readSigned("/avisos/sair", query, 2, now);
  if (!fields)
    return std::nullopt;
  if ((*fields)[1] == QLatin1String(kindName(MailKind::SilenceAlert)))
    return Unsubscribe{(*fields)[0], MailKind::SilenceAlert};
  if ((*fields)[1] == QLatin1String(kindName(MailKind::DaySummary)))
    return Unsubscribe{(*fields)[0], MailKind::DaySummary};
  return std::nullopt;
}

std::optional<MailLinks::Confirmation> MailLinks::readConfirmation(const Query &query,
                                                                   const QDateTime &now) const {
  const std::optional<QStringList> fields = readSigned("/avisos/confirmar", query, 2, now);
  if (!fields)
    return std::nullopt;
  return Confirmation{(*fields)[0], (*fields)[1]};
}

} // namespace pontelo::service

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace pontelo::service {

// An e-mail as the service writes it: UTF-8 text with an HTML alternative.
struct MailContent {
  QString subject;
  QString text;
  QString html;
};

struct MailEnvelope {
  QString fromName;
  QString from; // addresses without control characters (the caller's check)
  QString to;
  QDateTime date;
  QString messageId; // without the angle brackets
  // More header fields, each value a line of UTF-8 (List-Unsubscribe and its kin).
  std::vector<std::pair<QByteArray, QString>> headers;
};

// The message, headers and body, lines ended by CRLF: the subject and any other header value
// beyond ASCII as RFC 2047 encoded words, both parts in quoted-printable UTF-8.
QByteArray mimeMessage(const MailEnvelope &envelope, const MailContent &content);

// A new Message-ID on the sender's domain: random, so that no two messages share one.
QString newMessageId(const QString &from);

// A header value as encoded words when it needs them, folded; ASCII without control characters
// as it is.
QByteArray encodedHeaderValue(const QString &value);

} // namespace pontelo::service

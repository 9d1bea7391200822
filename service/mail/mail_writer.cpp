/*
 * Turns a mail's content into a finished message: the result of footer goes both into the content
 * and into write, so that the mail's text and its headers carry the same unsubscribe link.
 */
#include "mail_writer.h"

#include "mime_message.h"

namespace pontelo::service {

MailFooter MailWriter::footer(const QString &email, MailKind kind, const QDateTime &now) const {
  // The link's 60 days run from now.
  return {links_.page(), links_.unsubscribe(email, kind, now)};
}

OutgoingMail MailWriter::write(const QString &recipient, const MailContent &content,
                               const MailFooter &footer, const QDateTime &now) const {
  MailEnvelope envelope{
      QStringLiteral("Painel da loja"), from_, recipient, now, newMessageId(from_), {}};
  // One click in the mail reader unsubscribes with a POST to the same link (RFC 8058).
  if (!footer.unsubscribe.isEmpty()) {
    // The angle brackets belong to the header's syntax.
    envelope.headers.emplace_back("List-Unsubscribe", u'<' + footer.unsubscribe + u'>');
    envelope.headers.emplace_back("List-Unsubscribe-Post",
                                  QStringLiteral("List-Unsubscribe=One-Click"));
  }
  return {recipient, mimeMessage(envelope, content)};
}

} // namespace pontelo::service

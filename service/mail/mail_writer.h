#pragma once

#include "mail_links.h"
#include "mail_texts.h"
#include "mail_values.h"

#include <QDateTime>

namespace pontelo::service {

// Who the service's mail comes from, and how each message is made ready to wait in the store.
class MailWriter final {
public:
  MailWriter(QString from, const MailLinks &links) : from_(std::move(from)), links_(links) {}

  const MailLinks &links() const { return links_; }
  // The footer of a mail of this kind to this company's owner.
  MailFooter footer(const QString &email, MailKind kind, const QDateTime &now) const;
  // The whole message, dated `now` (in the shop's zone), with a new Message-ID that every try
  // of it keeps; with the unsubscribe headers when the footer has a link.
  OutgoingMail write(const QString &recipient, const MailContent &content, const MailFooter &footer,
                     const QDateTime &now) const;

private:
  QString from_;
  const MailLinks &links_;
};

} // namespace pontelo::service

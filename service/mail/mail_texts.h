#pragma once

#include "mime_message.h"
#include "store_values.h"

#include <QDateTime>
#include <optional>

namespace pontelo::service {

// What every mail to an owner carries besides its own text.
struct MailFooter {
  QString page;        // the page's address
  QString unsubscribe; // empty for a confirmation, which goes to an address not yet chosen
};

// Dates, times and money the Brazilian way, in the zone the times carry.
//   The shop's program stopped posting inside its usual hours.
MailContent silenceMail(const QString &shop, const QDateTime &lastPost,
                        const std::optional<Headline> &lastFigures, const MailFooter &footer);
//   Posts arrived again.
MailContent returnMail(const QString &shop, const QDateTime &lastPost, const QDateTime &back,
                       const MailFooter &footer);
//   The day's summary: the page's own cards of the day (dayFigures).
MailContent summaryMail(const QString &shop, const QDate &day, const QString &dayFigures,
                        const MailFooter &footer);
//   The link that makes another address the one the mails go to.
MailContent confirmationMail(const QString &shop, const QString &address, const QString &link,
                             const QString &page);

} // namespace pontelo::service

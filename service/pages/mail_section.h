#pragma once

#include "mail_values.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pontelo::service {

// The owner's controls of the e-mails: each kind on or off, the summary's hour and the address
// (the company's e-mail unless another was confirmed), and any address waiting for its link.
QString mailSection(const QString &companyEmail, const MailSettings &settings,
                    const QDateTime &now);

// The page a link from a mail opens: its message and, when action is given, the one button that
// posts to it (a link alone never changes anything, so a mail reader that follows links to check
// them unsubscribes no one).
QByteArray mailLinkPage(const QString &message, const QString &action = {},
                        const QString &button = {});

} // namespace pontelo::service

#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pontelo::service {

// The e-mails a company's owner may ask for, each on or off on its own.
enum class MailKind { SilenceAlert, DaySummary };

// What the owner chose on the page; both kinds are off until turned on.
struct MailChoices {
  bool silenceAlert = false;
  bool daySummary = false;
  std::optional<int> summaryHour; // none: half an hour after the shop's last usual hour
  // The address the mails go to once confirmed; empty: the company's e-mail.
  QString address;
};

// A company's mail settings as the store keeps them, with where its mails stand.
struct MailSettings {
  MailChoices choices;
  // An address asked for and not yet confirmed, and until when its link holds.
  QString pendingAddress;
  QDateTime pendingUntil;
  // The last post the silence alert was sent about; invalid while the shop is not silent.
  QDateTime silentSince;
  // The last day a summary went out for; invalid before the first.
  QDate summarizedDay;
};

struct MailCompany {
  QString email;
  MailSettings settings;
};

// A whole message, headers and body as sent, and where it goes.
struct OutgoingMail {
  QString recipient;
  QByteArray message;
};

// A message claimed from the queue by this process.
struct QueuedMail {
  qint64 id = 0;
  QString recipient;
  QByteArray message;
  int attempts = 0; // this one included
  QDateTime created;
};

} // namespace pontelo::service

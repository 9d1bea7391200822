#pragma once

#include "mail_values.h"
#include "signing_key.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <string>

namespace pontelo::service {

// The links a mail carries, signed with the service's key and valid for a bounded time, so that
// whoever follows one acts only on what the service wrote into it.
class MailLinks final {
public:
  // An unsubscribe link holds for this long, a confirmation for a day.
  static constexpr qint64 kUnsubscribeDays = 60;
  static constexpr qint64 kConfirmationSeconds = 24 * 3600;

  // base: the page's address as the owner reaches it ("https://painel.example.com").
  MailLinks(const SigningKey &key, QString base) : key_(key), base_(std::move(base)) {}

  QString page() const { return base_ + u'/'; }
  QString unsubscribe(const QString &email, MailKind kind, const QDateTime &now) const;
  QString confirmation(const QString &email, const QString &address, const QDateTime &now) const;

  struct Unsubscribe {
    QString email;
    MailKind kind;
  };
  struct Confirmation {
    QString email;
    QString address;
  };
  // What a followed link says, when its signature is the service's and it still holds at `now`.
  using Query = std::map<std::string, std::string>;
  std::optional<Unsubscribe> readUnsubscribe(const Query &query, const QDateTime &now) const;
  std::optional<Confirmation> readConfirmation(const Query &query, const QDateTime &now) const;

private:
  QString signedLink(const char *path, const QStringList &fields, qint64 until) const;
  std::optional<QStringList> readSigned(const char *path, const Query &query, int fields,
                                        const QDateTime &now) const;

  const SigningKey &key_;
  QString base_;
};

} // namespace pontelo::service

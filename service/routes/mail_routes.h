#pragma once

#include "common/clock.h"
#include "company_store.h"
#include "http_exchange.h"
#include "mail_writer.h"
#include "sessions.h"

namespace pontelo::service {

// The owner's e-mails from the browser and from the mails themselves: the controls' form (for the
// session's company), the link that confirms another address and the unsubscribe link, which a
// person follows to a button and a mail reader posts at once (RFC 8058). The links carry their
// own signed authority, so they need no session.
class MailRoutes final {
public:
  // A confirmation goes at most this often per company, so the form sends no flood of mail to
  // addresses of someone else's choosing.
  static constexpr qint64 kConfirmationSpacingSeconds = 10 * 60;

  MailRoutes(CompanyStore &store, const Sessions &sessions, const MailWriter &writer,
             const Clock &clock)
      : store_(store), sessions_(sessions), writer_(writer), clock_(clock) {}

  // The controls' form; the session's company only.
  HttpResponse onChoices(const HttpRequest &request, const std::string &sessionToken);
  HttpResponse onConfirmation(const HttpRequest &request);
  HttpResponse onUnsubscribePage(const HttpRequest &request);
  HttpResponse onUnsubscribe(const HttpRequest &request);

private:
  void askAddress(const QString &email, const QString &address, const QDateTime &now);

  CompanyStore &store_;
  const Sessions &sessions_;
  const MailWriter &writer_;
  const Clock &clock_;
};

} // namespace pontelo::service

#pragma once

#include "common/error.h"
#include "mail_values.h"

#include <QString>

namespace pontelo::service {

// Where and how the service hands its mail over: --smtp, --smtp-from, --smtp-password-file.
struct SmtpServer {
  // smtps://HOST:PORT, or smtp://HOST:PORT with STARTTLS, which only a loopback server may skip;
  // a user in the URL logs in with the password.
  QString url;
  QString from;
  QString password;
  // The authority the server's certificate is checked against; the system's when empty.
  QString authority;
};

// A send the server did not take; the message says why, in the server's or curl's words.
class SmtpError final : public Error {
public:
  using Error::Error;
};

// One message to one recipient over its own connection; returns once the server answered 250 to
// the message's end. Bounded in time: 15 s to connect, 60 s in all.
void sendMail(const SmtpServer &server, const QueuedMail &mail);

} // namespace pontelo::service

#pragma once

#include "common/error.h"
#include "mail_values.h"

#include <QString>
#include <atomic>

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
// the message's end. Bounded in time: 15 s to connect, 60 s in all, and given up within about a
// second once `stopping` is set, so a server that says nothing never holds the service's stop.
void sendMail(const SmtpServer &server, const QueuedMail &mail, const std::atomic<bool> &stopping);

} // namespace pontelo::service

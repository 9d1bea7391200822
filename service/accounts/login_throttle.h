#pragma once

#include "common/clock.h"
#include "company_store.h"

#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <variant>

namespace pontelo::service {

class LoginThrottle;

// The right to check one password for an e-mail; until it is finished no other check of that
// e-mail runs. It counts as a wrong guess unless finished as a success; one never finished (the
// check was never run) counts as wrong too.
class LoginTicket final {
public:
  LoginTicket(const LoginThrottle &throttle, QString emailKey, std::string address);
  ~LoginTicket();
  LoginTicket(const LoginTicket &) = delete;
  LoginTicket &operator=(const LoginTicket &) = delete;

  // Before the answer goes out, so that the client's next attempt finds the e-mail free.
  void finish(bool succeeded);

private:
  const LoginThrottle &throttle_;
  QString emailKey_;
  std::string address_;
  bool finished_ = false;
};

// Guesses at a panel password are slowed before they are hashed, so guesses sent at once count as
// much as guesses sent in turn: one check at a time per e-mail, and after each wrong one a wait of
// 1 s, 2 s, 4 s ... up to a minute, counted per client address and per e-mail. The e-mail's wait
// holds every address, so guesses spread over many addresses are slowed alike; a browser the
// owner logged in from before (a trusted device) is held only by its own address's wait, so the
// owner is never locked out by guesses from elsewhere. The counts are kept in the store, so
// guesses spread over several processes count alike.
class LoginThrottle final {
public:
  // A check a process began and never finished (it was killed) holds the e-mail this long.
  static constexpr std::chrono::seconds kCheckLease{60};

  LoginThrottle(CompanyStore &store, const Clock &clock) : store_(store), clock_(clock) {}

  // A ticket when the password may be checked now (the guess already counted), or how long to
  // wait.
  std::variant<std::shared_ptr<LoginTicket>, std::chrono::milliseconds>
  take(const QString &email, const std::string &address, bool trustedDevice) const;

private:
  friend class LoginTicket;
  void finished(const QString &emailKey, const std::string &address, bool succeeded) const;

  CompanyStore &store_;
  const Clock &clock_;
};

} // namespace pontelo::service

#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace pontelo::service {

struct Session {
  QString email;
  // Logged in with the initial password: nothing but the new-password form until it is changed.
  bool mustChangePassword = false;
  std::chrono::steady_clock::time_point expires;
};

// Logged-in browsers by the random token of their cookie; in memory, so a restart logs out.
class Sessions final {
public:
  static constexpr std::chrono::hours kLifetime{12};

  QString open(const QString &email, bool mustChangePassword);
  std::optional<Session> find(const QString &token);
  // The session's owner chose a new password; every other session of that e-mail ends.
  void passwordChanged(const QString &token);
  void close(const QString &token);

private:
  std::mutex mutex_;
  std::map<QString, Session> byToken_;
};

class LoginThrottle;

// The right to check one password for an e-mail; until it is finished no other check of that
// e-mail runs. It counts as a wrong guess unless finished as a success; one never finished (the
// check was never run) counts as wrong too.
class LoginTicket final {
public:
  LoginTicket(LoginThrottle &throttle, QString email, std::string address);
  ~LoginTicket();
  LoginTicket(const LoginTicket &) = delete;
  LoginTicket &operator=(const LoginTicket &) = delete;

  // Before the answer goes out, so that the client's next attempt finds the e-mail free.
  void finish(bool succeeded);

private:
  LoginThrottle &throttle_;
  QString email_;
  std::string address_;
  bool finished_ = false;
};

// Guesses at a panel password are slowed before they are hashed, so guesses sent at once count as
// much as guesses sent in turn: one check at a time per e-mail, and after each wrong one a wait of
// 1 s, 2 s, 4 s ... up to a minute, counted per client address and per e-mail. The e-mail's wait
// holds only the addresses that guessed wrong for it, so the owner elsewhere is never locked out.
class LoginThrottle final {
public:
  // A ticket when the password may be checked now (the guess already counted), or how long to
  // wait.
  std::variant<std::shared_ptr<LoginTicket>, std::chrono::milliseconds>
  take(const QString &email, const std::string &address);

private:
  friend class LoginTicket;
  using Time = std::chrono::steady_clock::time_point;
  static constexpr std::size_t kRemembered = 10000;
  struct Failures {
    int count = 0;
    Time nextTry;
    void add(Time now);
  };
  struct EmailGuesses {
    Failures failures;
    std::set<std::string> guessedFrom; // addresses that guessed wrong for it
    bool checking = false;
  };

  void finished(const QString &email, const std::string &address, bool succeeded);
  void forgetOld(Time now);

  std::mutex mutex_;
  std::map<std::string, Failures> byAddress_;
  std::map<QString, EmailGuesses> byEmail_;
};

} // namespace pontelo::service

#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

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

// Wrong passwords slow the next attempts for that e-mail: 1 s, 2 s, 4 s ... up to a minute.
class LoginThrottle final {
public:
  // How long the e-mail must still wait before a password is checked; zero when it may try.
  std::chrono::milliseconds wait(const QString &email);
  void failed(const QString &email);
  void succeeded(const QString &email);

private:
  static constexpr std::size_t kRemembered = 10000;
  struct Failures {
    int count = 0;
    std::chrono::steady_clock::time_point nextTry;
  };
  std::mutex mutex_;
  std::map<QString, Failures> byEmail_;
};

} // namespace pontelo::service

#pragma once

#include "common/clock.h"
#include "session_token.h"
#include "store_database.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

namespace pontelo::service {

struct Session {
  QString email;
  // Logged in with the initial password: nothing but the new-password form until it is changed.
  bool mustChangePassword = false;
  QDateTime expires;
};

// Logged-in browsers by the random token of their cookie, kept in the store so that any process
// serves any request and a restart logs nobody out. The store holds only a digest of each token:
// its rows open no session.

class Sessions final {
public:
  static constexpr std::chrono::hours kLifetime{12};

  Sessions(const StoreDatabase &database, const Clock &clock)
      : database_(database), clock_(clock) {}

  QString open(const QString &email, bool mustChangePassword);
  std::optional<Session> find(const QString &token) const;
  // A password change ends the other sessions itself (CompanyStore::changePassword).
  void close(const QString &token);

private:
  const StoreDatabase &database_;
  const Clock &clock_;
};

} // namespace pontelo::service

#pragma once

#include "common/clock.h"
#include "company_store.h"

#include <QString>
#include <chrono>
#include <optional>

namespace pontelo::service {

// Logged-in browsers by the random token of their cookie, kept in the store so that any process
// serves any request and a restart logs nobody out.
class Sessions final {
public:
  static constexpr std::chrono::hours kLifetime{12};

  Sessions(CompanyStore &store, const Clock &clock) : store_(store), clock_(clock) {}

  QString open(const QString &email, bool mustChangePassword);
  std::optional<Session> find(const QString &token) const;
  // A password change ends the other sessions itself (CompanyStore::changePassword).
  void close(const QString &token);

private:
  CompanyStore &store_;
  const Clock &clock_;
};

} // namespace pontelo::service

#pragma once

#include "common/query.h"
#include "mirror/app_statement.h"

#include <utility>

namespace pontelo::test {

// A statement tap that is set while the object lives and cleared when it goes, whichever way the
// case leaves its scope (a failed assertion or an exception included), so that no later case runs
// with it.
class LocalStatementTap final {
public:
  explicit LocalStatementTap(Query::StatementTap tap) { Query::setStatementTap(std::move(tap)); }
  ~LocalStatementTap() { Query::setStatementTap({}); }
  LocalStatementTap(const LocalStatementTap &) = delete;
  LocalStatementTap &operator=(const LocalStatementTap &) = delete;
};

// The same for the statements of the app database.
class AppStatementTap final {
public:
  explicit AppStatementTap(AppStatement::Tap tap) { AppStatement::setTap(std::move(tap)); }
  ~AppStatementTap() { AppStatement::setTap({}); }
  AppStatementTap(const AppStatementTap &) = delete;
  AppStatementTap &operator=(const AppStatementTap &) = delete;
};

} // namespace pontelo::test

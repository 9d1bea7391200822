#pragma once

#include "common/query.h"
#include "mirror/app_connection.h"

#include <QPointer>
#include <utility>

namespace pontelo::test {

// A statement tap on one connection that is set while the object lives and cleared when it goes,
// whichever way the case leaves its scope (a failed assertion or an exception included), so that
// no later case runs with it.
class LocalStatementTap final {
public:
  LocalStatementTap(const QSqlDatabase &db, Query::StatementTap tap)
      : holder_(Query::setStatementTap(db, std::move(tap))) {}
  ~LocalStatementTap() { delete holder_.data(); } // already gone with its connection
  LocalStatementTap(const LocalStatementTap &) = delete;
  LocalStatementTap &operator=(const LocalStatementTap &) = delete;

private:
  QPointer<QObject> holder_;
};

// The same for the statements of the app database.
class AppStatementTap final {
public:
  AppStatementTap(AppConnection &connection, AppConnection::StatementTap tap)
      : connection_(connection) {
    connection_.setStatementTap(std::move(tap));
  }
  ~AppStatementTap() { connection_.setStatementTap({}); }
  AppStatementTap(const AppStatementTap &) = delete;
  AppStatementTap &operator=(const AppStatementTap &) = delete;

private:
  AppConnection &connection_;
};

} // namespace pontelo::test

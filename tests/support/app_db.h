#pragma once

#include "mirror/app_connection.h"
#include "support/missing_service.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace pontelo::test {

// Where the test MariaDB server listens and the account the tests use, from the variables that
// scripts/mariadb-server.sh prints.
struct AppServer {
  QString host;
  int port = 0;
  QString user;
  QString password;

  static std::optional<AppServer> fromEnvironment();
  // Parses the export lines the start script prints.
  static AppServer fromExports(const QString &exports);
};

// A fresh app database made from db/app/schema.sql on the test server, dropped again at the end,
// with a connection of its own to look at the rows the jobs left.
class AppDb {
public:
  explicit AppDb(const AppServer &server);
  ~AppDb();

  const QString &name() const { return name_; }
  // Points an app connection at this database, as LeDados and a test port would.
  void configure(AppConnection &connection) const;

  // Opens the looking connection again, after the server was restarted.
  void reconnect();

  void exec(const QStringList &statements);
  void exec(const QString &statement) { exec(QStringList{statement}); }
  // Each row of the select as its values joined by '|', NULL for a null.
  QStringList rows(const QString &select);

private:
  AppServer server_;
  QString name_;
  QString connectionName_;
  QSqlDatabase db_;
};

// Runs its argument with the app server, or skips the test (fails it under
// PONTELO_REQUIRE_SERVICES=1) when none is set up.
#define PONTELO_REQUIRE_APP_SERVER(server)                                                         \
  const std::optional<pontelo::test::AppServer> server##Found =                                    \
      pontelo::test::AppServer::fromEnvironment();                                                 \
  if (!server##Found)                                                                              \
    PONTELO_MISSING_SERVICE("PONTELO_TEST_MARIADB is not set (run scripts/test.sh)");              \
  const pontelo::test::AppServer &server = *server##Found

} // namespace pontelo::test

#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace pontelo {

// The connection to the web application's MySQL database. LeDados fills its parameters once at
// start-up; the first job that needs it connects, and it then stays connected for the run.
class AppConnection final {
public:
  explicit AppConnection(QString connectionName = QStringLiteral("ConexaoAPP"));
  ~AppConnection();
  AppConnection(const AppConnection &) = delete;
  AppConnection &operator=(const AppConnection &) = delete;

  // Parameters never set keep their initial state: an empty server, no database, user or
  // password.
  void setServer(const QString &server) { server_ = server; }
  void setDatabase(const QString &database) { database_ = database; }
  void setUserName(const QString &userName) { userName_ = userName; }
  void setPassword(const QString &password) { password_ = password; }
  const QString &server() const { return server_; }
  const std::optional<QString> &database() const { return database_; }
  const std::optional<QString> &userName() const { return userName_; }
  const std::optional<QString> &password() const { return password_; }

  // The program never sets a port, so the client library's default applies (0 = not set).
  // Tests reach their servers on other ports through it.
  void setPort(int port) { port_ = port; }
  int port() const { return port_; }

  bool connected() const;
  // Connects when not connected; raises Error with the client library's message on failure.
  // Texts travel as utf8mb4.
  void connect();
  QSqlDatabase db() const;

  // Transactions for the jobs that must not leave a table half written; outside them every
  // statement commits on its own. commit() with no transaction open is the jobs' closing commit.
  void begin();
  void commit();
  // Best effort: after a lost link the server has already rolled back.
  void rollback();

  // When set, sees every statement on this connection just before it runs; the tests use it to
  // act at a chosen point of a job.
  using StatementTap = std::function<void(const QString &sql, const QVariantList &values)>;
  void setStatementTap(StatementTap tap) { tap_ = std::move(tap); }
  const StatementTap &statementTap() const { return tap_; }

  // A statement failed. When the failure says the server is gone, the link is dropped, so the
  // next job connects again instead of failing on a dead link for the rest of the run.
  void noteFailure(const QSqlError &error);

private:
  QString connectionName_;
  QString server_;
  std::optional<QString> database_;
  std::optional<QString> userName_;
  std::optional<QString> password_;
  int port_ = 0;
  bool inTransaction_ = false;
  StatementTap tap_;
};

} // namespace pontelo

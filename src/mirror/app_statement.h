#pragma once

#include "mirror/app_connection.h"

#include <QSqlQuery>
#include <QVariantList>

namespace pontelo {

// One app database statement, prepared once and run as often as needed with new values for its
// '?' placeholders. Every failure raises Error with the server's message.
class AppStatement final {
public:
  AppStatement(AppConnection &connection, const QString &sql);

  void exec(const QVariantList &values = {});
  // The rows of a select, after exec.
  QSqlQuery &rows() { return query_; }
  QVariant lastInsertId() const { return query_.lastInsertId(); }

private:
  [[noreturn]] void fail(const QSqlError &error);

  AppConnection &connection_;
  QString sql_;
  QSqlQuery query_;
  bool prepared_ = false;
};

// Runs a statement once.
void appExecute(AppConnection &connection, const QString &sql, const QVariantList &values = {});

} // namespace pontelo

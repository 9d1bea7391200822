#include "mirror/app_statement.h"

#include "common/error.h"

#include <QSqlError>

namespace pontelo {
namespace {

AppStatement::Tap &tap() {
  static AppStatement::Tap t;
  return t;
}

} // namespace

void AppStatement::setTap(Tap t) {
  tap() = std::move(t);
}

AppStatement::AppStatement(AppConnection &connection, const QString &sql)
    : connection_(connection), sql_(sql), query_(connection.db()) {
  query_.setForwardOnly(true);
}

void AppStatement::exec(const QVariantList &values) {
  if (const Tap &t = tap())
    t(sql_, values);
  if (!connection_.connected())
    throw Error(QStringLiteral("Conexão com o banco do aplicativo não está aberta."));
  if (!prepared_) {
    if (!query_.prepare(sql_))
      fail(query_.lastError());
    prepared_ = true;
  }
  for (qsizetype i = 0; i < values.size(); ++i)
    query_.bindValue(int(i), values.at(i));
  if (!query_.exec())
    fail(query_.lastError());
}

void AppStatement::fail(const QSqlError &error) {
  connection_.noteFailure(error);
  throw Error(error.text());
}

void appExecute(AppConnection &connection, const QString &sql, const QVariantList &values) {
  AppStatement statement(connection, sql);
  statement.exec(values);
}

} // namespace pontelo

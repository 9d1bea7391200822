#include "common/query.h"

#include "common/error.h"

#include <QSqlError>
#include <cmath>

namespace pontelo {
namespace {

Query::StatementTap &statementTap() {
  static Query::StatementTap tap;
  return tap;
}

} // namespace

void Query::setStatementTap(StatementTap tap) {
  statementTap() = std::move(tap);
}

Query::Query(QSqlDatabase db) : db_(std::move(db)), query_(db_) {}

void Query::close() {
  query_.finish();
  row_ = QSqlRecord();
  open_ = false;
  hasRow_ = false;
  eof_ = true;
}

void Query::clearSql() {
  sql_.clear();
  positional_.clear();
  named_.clear();
}

void Query::setSql(const QString &text) {
  close();
  clearSql();
  sql_ = text;
}

void Query::addLine(const QString &line) {
  if (!sql_.isEmpty())
    sql_ += u'\n';
  sql_ += line;
}

void Query::bind(int position, const QVariant &value) {
  positional_.append({position, value});
}

void Query::bind(const QString &name, const QVariant &value) {
  named_.append({name, value});
}

void Query::open() {
  run(true);
}

void Query::execute() {
  run(false);
}

void Query::run(bool returnsRows) {
  close();
  if (!db_.isOpen())
    throw Error(QStringLiteral("Conexão com o banco de dados não está aberta."));
  if (const StatementTap &tap = statementTap()) {
    QVariantList parameters;
    for (const auto &[position, value] : positional_) {
      if (parameters.size() <= position)
        parameters.resize(position + 1);
      parameters[position] = value;
    }
    tap(sql_, parameters);
  }
  query_ = QSqlQuery(db_);
  query_.setForwardOnly(true);
  if (!query_.prepare(sql_))
    throw Error(query_.lastError().text());
  for (const auto &[position, value] : positional_)
    query_.bindValue(position, value);
  for (const auto &[name, value] : named_)
    query_.bindValue(u':' + name, value);
  if (!query_.exec())
    throw Error(query_.lastError().text());
  if (!returnsRows) {
    query_.finish();
    return;
  }
  open_ = true;
  hasRow_ = query_.next();
  eof_ = !hasRow_;
  row_ = hasRow_ ? query_.record() : QSqlRecord();
  if (!hasRow_ && query_.lastError().isValid())
    throw Error(query_.lastError().text());
}

void Query::next() {
  if (!open_ || eof_)
    return;
  if (query_.next()) {
    row_ = query_.record();
    return;
  }
  if (query_.lastError().isValid())
    throw Error(query_.lastError().text());
  eof_ = true;
}

QVariant Query::value(int index) const {
  return index < row_.count() ? row_.value(index) : QVariant();
}

QVariant Query::value(const QString &name) const {
  if (!open_)
    throw Error(QStringLiteral("Consulta fechada: campo '%1' não encontrado.").arg(name));
  const int index = row_.isEmpty() ? query_.record().indexOf(name) : row_.indexOf(name);
  if (index < 0)
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
  return row_.isEmpty() ? QVariant() : row_.value(index);
}

double Query::toFloat(const QVariant &v) {
  return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Query::toInteger(const QVariant &v) {
  if (v.isNull())
    return 0;
  return static_cast<qint64>(std::trunc(v.toDouble()));
}

double Query::asFloat(int index) const {
  return toFloat(value(index));
}
double Query::asFloat(const QString &name) const {
  return toFloat(value(name));
}
qint64 Query::asInteger(int index) const {
  return toInteger(value(index));
}
qint64 Query::asInteger(const QString &name) const {
  return toInteger(value(name));
}
QString Query::asText(int index) const {
  return value(index).toString();
}
QString Query::asText(const QString &name) const {
  return value(name).toString();
}
QDate Query::asDate(const QString &name) const {
  return value(name).toDate();
}

QTime Query::asTime(const QString &name) const {
  const QVariant v = value(name);
  return v.isNull() ? QTime(0, 0) : v.toTime();
}

QDateTime Query::asDateTime(const QString &name) const {
  return value(name).toDateTime();
}

} // namespace pontelo

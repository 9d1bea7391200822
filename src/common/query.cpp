/*
 * Runs SQL text on one connection and keeps the current row in memory. Both open and execute go
 * through run, which drops the previous result, shows the statement to the tap, then prepares,
 * binds and executes it; open also loads the column names and the first row, which next replaces.
 * Fields are read from row_, not from the driver. Column names and the tap hang off the
 * connection's driver, so queries on the same connection share them.
 */
#include "common/query.h"

#include "common/error.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace pontelo {
namespace {

// A connection's statement tap, a child of its driver; unlike the column names it stays when the
// connection opens anew.
class TapHolder final : public QObject {
public:
  TapHolder(QObject *driver, Query::StatementTap tap) : QObject(driver), tap(std::move(tap)) {
    setObjectName(kName);
  }
  static inline const QString kName = QStringLiteral("pontelo-statement-tap");
  const Query::StatementTap tap;
};

// Neither TapHolder nor ColumnNames declares Q_OBJECT, so findChild tells them apart by object
// name alone; the two names must stay different.
const TapHolder *tapOf(const QSqlDatabase &db) {
  const QSqlDriver *driver = db.driver();
  return driver ? driver->findChild<const TapHolder *>(TapHolder::kName, Qt::FindDirectChildrenOnly)
                : nullptr;
}

// Column names of the statements run on one connection. It hangs off the connection's driver, so
// it ends with the connection, and it is dropped whenever the connection opens anew.
class ColumnNames final : public QObject {
public:
  explicit ColumnNames(QObject *driver) : QObject(driver) { setObjectName(kName); }
  static inline const QString kName = QStringLiteral("pontelo-column-names");
  QHash<QString, QStringList> known;
};

ColumnNames *columnNamesOf(const QSqlDatabase &db) {
  QSqlDriver *driver = db.driver();
  return driver ? static_cast<ColumnNames *>(
                      driver->findChild<QObject *>(ColumnNames::kName, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

bool linkLost(const QSqlError &error) {
  return error.nativeErrorCode() == QStringLiteral("-902");
}

void forgetColumnNames(const QSqlDatabase &db) {
  delete columnNamesOf(db);
}

void dropConnection(QSqlDatabase &db) {
  forgetColumnNames(db);
  db.close();
}

QObject *Query::setStatementTap(const QSqlDatabase &db, StatementTap tap) {
  // The old tap goes first, so a connection has at most one, and the pointer an earlier call
  // returned is dead after this.
  delete tapOf(db);
  return new TapHolder(db.driver(), std::move(tap));
}

Query::Query(QSqlDatabase db) : db_(std::move(db)), query_(db_) {}

// The statement goes with its transaction: a read transaction left open holds back the garbage
// collection of the shop's database, and keeps the connection from detaching.
void Query::close() {
  // Text and parameters stay, so run can begin with close and the same statement can be opened
  // again; clearSql drops them.
  query_ = QSqlQuery();
  columns_.clear();
  row_.clear();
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

// Binding a position twice keeps both entries; run sends them in order, so the last wins: bind(0,
// 5) then bind(0, 7) sends 7.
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
  if (const TapHolder *holder = tapOf(db_); holder && holder->tap) {
    const StatementTap &tap = holder->tap;
    // Gaps hold invalid variants: a lone value at position 2 makes a list of three. Named
    // parameters are not passed on.
    QVariantList parameters;
    for (const auto &[position, value] : positional_) {
      if (parameters.size() <= position)
        parameters.resize(position + 1);
      parameters[position] = value;
    }
    tap(sql_, parameters);
  }
  query_ = QSqlQuery(db_);
  // Must come before prepare. Rows can then only be fetched forwards, so an earlier fetch lives on
  // only as the copy in row_.
  query_.setForwardOnly(true);
  if (!query_.prepare(sql_))
    fail();
  for (const auto &[position, value] : positional_)
    query_.bindValue(position, value);
  for (const auto &[name, value] : named_)
    query_.bindValue(u':' + name, value);
  if (!query_.exec())
    fail();
  if (!returnsRows) {
    query_.finish();
    return;
  }
  open_ = true;
  columns_ = columnNames();
  hasRow_ = query_.next();
  eof_ = !hasRow_;
  // A failed fetch also makes next return false, so the error is checked before the result counts
  // as empty.
  if (hasRow_)
    readRow();
  else if (query_.lastError().isValid())
    fail();
}

void Query::fail() {
  // Copied first, because replacing query_ would lose the error. The query is released before its
  // connection is closed.
  const QSqlError error = query_.lastError();
  if (linkLost(error)) {
    query_ = QSqlQuery();
    dropConnection(db_);
  }
  throw Error(error.text());
}

// The driver looks up every scaled numeric column in the system tables each time it describes a
// result, so a statement's column names are asked for once per connection and kept.
QStringList Query::columnNames() {
  ColumnNames *cache = columnNamesOf(db_);
  if (!cache)
    cache = new ColumnNames(db_.driver());
  auto found = cache->known.find(sql_);
  // The key is the exact text without parameter values, so a second run with other values finds
  // the names kept from the first.
  if (found == cache->known.end()) {
    const QSqlRecord record = query_.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
      names << record.fieldName(i);
    found = cache->known.insert(sql_, names);
  }
  return *found;
}

void Query::readRow() {
  row_.resize(columns_.size());
  for (int i = 0; i < columns_.size(); ++i)
    row_[i] = query_.value(i);
}

void Query::next() {
  if (!open_ || eof_)
    return;
  if (query_.next()) {
    readRow();
    return;
  }
  if (query_.lastError().isValid())
    fail();
  eof_ = true;
}

QVariant Query::value(int index) const {
  return index >= 0 && index < row_.size() ? row_[index] : QVariant();
}

QVariant Query::value(const QString &name) const {
  if (!open_)
    throw Error(QStringLiteral("Consulta fechada: campo '%1' não encontrado.").arg(name));
  // Case is ignored, and the first of two equal names wins. An unknown name raises Error even when
  // the result has no rows.
  const auto found = std::find_if(columns_.cbegin(), columns_.cend(), [&](const QString &column) {
    return column.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (found == columns_.cend())
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
  return value(int(found - columns_.cbegin()));
}

double Query::toFloat(const QVariant &v) {
  return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Query::toInteger(const QVariant &v) {
  if (v.isNull())
    return 0;
  // 2.9 gives 2 and -2.9 gives -2. The value passes through double, so whole numbers beyond 2^53
  // may lose their last digits.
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
  // Null reads as midnight, which formats as 00:00:00; an invalid time would format as empty text.
  return v.isNull() ? QTime(0, 0) : v.toTime();
}

QDateTime Query::asDateTime(const QString &name) const {
  return value(name).toDateTime();
}

} // namespace pontelo

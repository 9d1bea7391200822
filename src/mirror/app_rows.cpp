/*
 * Loads the result of one select on an app table into memory and keeps that copy in step with what
 * is written back. The constructor reads the rows and settles which columns identify a row;
 * lookups go through a per-column index built on first use. Writes run their SQL first and change
 * the copy only once it succeeds, so later updates find the row by the values the table now holds.
 * Rows are appended and not removed, so a row number from find stays valid.
 */
#include "mirror/app_rows.h"

#include "common/error.h"

#include <QSqlIndex>
#include <QSqlRecord>

namespace pontelo {

AppRows::AppRows(AppConnection &connection, const QString &table, const QString &select)
    : connection_(connection), table_(table) {
  AppStatement &read = statement(select);
  read.exec();
  QSqlQuery &q = read.rows();
  const QSqlRecord record = q.record();
  for (int i = 0; i < record.count(); ++i)
    columns_.append(record.fieldName(i));
  while (q.next()) {
    QVariantList row;
    row.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i)
      row.append(q.value(i));
    rows_.append(std::move(row));
  }
  // next() returns false both at the end and on a failed fetch, so this check is what tells a
  // complete copy from one cut short.
  if (q.lastError().isValid()) {
    connection_.noteFailure(q.lastError());
    throw Error(q.lastError().text());
  }
  q.finish();

  const QSqlIndex primary = connection_.db().primaryIndex(table_);
  for (int i = 0; i < primary.count(); ++i)
    key_.append(columnIndex(primary.fieldName(i)));
  // A key column the select left out gives -1. Then, as with no primary key, every selected column
  // identifies the row.
  keyIsPrimary_ = !key_.isEmpty() && !key_.contains(-1);
  if (!keyIsPrimary_) {
    key_.clear();
    for (int i = 0; i < columns_.size(); ++i)
      key_.append(i);
  }
}

int AppRows::columnIndex(const QString &column) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QHash<qint64, qsizetype> &AppRows::index(int column) {
  auto found = indexes_.find(column);
  if (found != indexes_.end())
    return found->second;
  QHash<qint64, qsizetype> &built = indexes_[column];
  // Walks backwards so that the earliest row wins: with value 5 in rows 2 and 7, row 7 goes in
  // first and row 2 replaces it. Nulls stay out of the index.
  for (qsizetype r = rows_.size() - 1; r >= 0; --r) {
    const QVariant &v = rows_.at(r).at(column);
    if (!v.isNull())
      built.insert(v.toLongLong(), r);
  }
  return built;
}

qsizetype AppRows::find(const QString &column, qint64 value) {
  const int i = columnIndex(column);
  if (i < 0)
    throw Error(QStringLiteral("Campo '%1' não encontrado em %2.").arg(column, table_));
  return index(i).value(value, -1);
}

AppStatement &AppRows::statement(const QString &sql) {
  // Kept by SQL text, so repeated updates of the same columns reuse one prepared statement.
  std::unique_ptr<AppStatement> &s = statements_[sql];
  if (!s)
    s = std::make_unique<AppStatement>(connection_, sql);
  return *s;
}

void AppRows::update(qsizetype row, const ColumnValues &values) {
  QStringList sets;
  QVariantList bound;
  for (const auto &[column, v] : values) {
    sets.append(column + QStringLiteral(" = ?"));
    bound.append(v);
  }
  QStringList where;
  // The WHERE binds the values held before this change, so a key column can itself be among the
  // columns written. Its values follow those of SET, in placeholder order.
  QVariantList &old = rows_[row];
  for (const int k : key_) {
    // Null-safe, so that a row holding nulls is still found by its old values.
    where.append(columns_.at(k) + QStringLiteral(" <=> ?"));
    bound.append(old.at(k));
  }
  QString sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") +
                sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                where.join(QStringLiteral(" AND "));
  // Without a key, identical rows can't be told apart: the change goes to one of them.
  if (!keyIsPrimary_)
    sql += QStringLiteral(" LIMIT 1");
  statement(sql).exec(bound);

  for (const auto &[column, v] : values) {
    const int i = columnIndex(column);
    if (i < 0 || old.at(i) == v)
      continue;
    // Which row comes first for a value may change; the index is built again when next needed.
    indexes_.erase(i);
    old[i] = v;
  }
}

void AppRows::updateColumn(const QString &column, const QList<QPair<qsizetype, QVariant>> &values) {
  const int i = columnIndex(column);
  // The CASE form needs a single key column that is not the one being written; otherwise each row
  // goes through update.
  if (!keyIsPrimary_ || key_.size() != 1 || i < 0 || key_.first() == i) {
    for (const auto &[row, v] : values)
      update(row, {{column, v}});
    return;
  }
  constexpr qsizetype RowsPerStatement = 500;
  for (qsizetype first = 0; first < values.size(); first += RowsPerStatement) {
    const QList<QPair<qsizetype, QVariant>> part = values.mid(first, RowsPerStatement);
    try {
      updateInOneStatement(i, part);
    } catch (const Error &) {
      // On a dropped link, row-by-row writes would fail as well, so the error goes straight up.
      if (!connection_.connected())
        throw;
      for (const auto &[row, v] : part)
        update(row, {{column, v}});
    }
  }
}

// Setting keys 7 and 9 to 10 and 20 binds 7, 10, 9, 20 for the CASE, then 7, 9 for the IN list. A
// CASE without ELSE yields NULL when nothing matches, so the WHERE must keep other rows out.
void AppRows::updateInOneStatement(int column, const QList<QPair<qsizetype, QVariant>> &values) {
  const QString &key = columns_.at(key_.first());
  QString sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + columns_.at(column) +
                QStringLiteral(" = CASE ") + key;
  QVariantList bound;
  QVariantList keys;
  for (const auto &[row, v] : values) {
    sql += QStringLiteral(" WHEN ? THEN ?");
    bound << rows_.at(row).at(key_.first()) << v;
    keys << rows_.at(row).at(key_.first());
  }
  sql += QStringLiteral(" END WHERE ") + key + QStringLiteral(" IN (") +
         QStringList(keys.size(), QStringLiteral("?")).join(u", ") + u')';
  statement(sql).exec(bound + keys);
  for (const auto &[row, v] : values)
    rows_[row][column] = v;
  indexes_.erase(column);
}

void AppRows::insert(const ColumnValues &values) {
  QStringList names;
  QStringList marks;
  QVariantList bound;
  for (const auto &[column, v] : values) {
    names.append(column);
    marks.append(QStringLiteral("?"));
    bound.append(v);
  }
  AppStatement &s = statement(QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") +
                              names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              marks.join(QStringLiteral(", ")) + u')');
  s.exec(bound);

  QVariantList row(columns_.size());
  for (const auto &[column, v] : values) {
    const int i = columnIndex(column);
    if (i >= 0)
      row[i] = v;
  }
  // A key the database filled in (auto-increment) is what later changes to this row go through.
  if (keyIsPrimary_ && key_.size() == 1 && row.at(key_.first()).isNull())
    row[key_.first()] = s.lastInsertId();
  rows_.append(row);
  const qsizetype r = rows_.size() - 1;
  // The new row is last, so an index that already holds its value keeps pointing to the earlier
  // row.
  for (auto &[column, idx] : indexes_) {
    const QVariant &v = row.at(column);
    if (!v.isNull() && !idx.contains(v.toLongLong()))
      idx.insert(v.toLongLong(), r);
  }
}

} // namespace pontelo

/*
 * Builds one insert statement with a mark for each column, prepares it, and runs it with fresh
 * values for each row.
 */
#include "row_inserter.h"

#include "common/error.h"

#include <QSqlError>

namespace pontelo::gendata {

RowInserter::RowInserter(QSqlDatabase db, QString table, const QStringList &columns)
    : db_(std::move(db)), table_(std::move(table)) {
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i)
    marks.append(QStringLiteral("?"));
  sql_ = QStringLiteral("insert into %1 (%2) values (%3)")
             .arg(table_, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  prepare();
}

void RowInserter::prepare() {
  // The new query object replaces the old one, so the earlier statement is dropped before the text
  // in sql_ is prepared again.
  query_ = QSqlQuery(db_);
  query_.setForwardOnly(true);
  if (!query_.prepare(sql_))
    throw Error(table_ + QStringLiteral(": ") + query_.lastError().text());
}

void RowInserter::insert(const QVariantList &values) {
  // Positions count from 0, so values[0] goes to the first column.
  for (qsizetype i = 0; i < values.size(); ++i)
    query_.bindValue(static_cast<int>(i), values[i]);
  if (!query_.exec())
    throw Error(table_ + QStringLiteral(": ") + query_.lastError().text());
}

} // namespace pontelo::gendata

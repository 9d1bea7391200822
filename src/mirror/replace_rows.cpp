/*
 * Swaps the whole content of an app table inside one transaction: delete, insert in blocks,
 * commit. With no rows given, the table ends up empty.
 */
#include "mirror/replace_rows.h"

#include "mirror/app_statement.h"

#include <memory>

namespace pontelo {
namespace {

constexpr qsizetype RowsPerInsert = 500;

// Two columns and two rows give "VALUES (?, ?), (?, ?)", filled row by row from one flat list.
QString insertSql(const QString &table, const QStringList &columns, qsizetype rows) {
  const QString tuple = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u", ") + u')';
  return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
         QStringLiteral(") VALUES ") + QStringList(rows, tuple).join(u", ");
}

} // namespace

void replaceAppRows(AppConnection &connection, const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows) {
  connection.begin();
  try {
    // DELETE can be rolled back, whereas TRUNCATE would commit implicitly in MySQL.
    appExecute(connection, QStringLiteral("DELETE FROM ") + table);
    std::unique_ptr<AppStatement> full;
    // 1200 rows make two blocks of 500, which share one prepared statement, and a last one of 200
    // with its own SQL.
    for (qsizetype first = 0; first < rows.size(); first += RowsPerInsert) {
      const qsizetype count = std::min(RowsPerInsert, rows.size() - first);
      QVariantList values;
      values.reserve(count * columns.size());
      for (qsizetype r = first; r < first + count; ++r)
        values.append(rows.at(r));
      if (count == RowsPerInsert) {
        if (!full)
          full = std::make_unique<AppStatement>(connection, insertSql(table, columns, count));
        full->exec(values);
      } else {
        appExecute(connection, insertSql(table, columns, count), values);
      }
    }
    connection.commit();
  } catch (...) {
    connection.rollback();
    throw;
  }
}

} // namespace pontelo

#pragma once

#include "mirror/app_connection.h"
#include "mirror/app_statement.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

namespace pontelo {

// Column name and the value written to it.
using ColumnValues = QList<QPair<QString, QVariant>>;

// The rows an app select returned, kept in memory so that a job can find a row by a column's
// value, change it or add a new one. Each post writes that one row at once: a change through the
// table's primary key (through all the row's old values when the table has none), an addition
// as one insert.
class AppRows final {
public:
  AppRows(AppConnection &connection, const QString &table, const QString &select);

  // The first row whose column holds that whole number; -1 when none does.
  qsizetype find(const QString &column, qint64 value);

  // Writes the given columns of a row found before; other columns are left alone.
  void update(qsizetype row, const ColumnValues &values);
  // Adds a row with the given columns (the others take the table's defaults).
  void insert(const ColumnValues &values);

  // Writes one column of many rows found before. Through a one-column primary key the rows go
  // in a few multi-row statements; when one of those fails, its rows are written again one by
  // one, so the rows before the failing one are written and the failing row's error is raised,
  // as with one update per row.
  void updateColumn(const QString &column, const QList<QPair<qsizetype, QVariant>> &values);

private:
  int columnIndex(const QString &column) const;
  AppStatement &statement(const QString &sql);
  QHash<qint64, qsizetype> &index(int column);
  void updateInOneStatement(int column, const QList<QPair<qsizetype, QVariant>> &values);

  AppConnection &connection_;
  QString table_;
  QStringList columns_;
  QList<QVariantList> rows_;
  QList<int> key_; // the columns that identify a row in an update
  bool keyIsPrimary_ = false;
  std::map<int, QHash<qint64, qsizetype>> indexes_;
  std::map<QString, std::unique_ptr<AppStatement>> statements_;
};

} // namespace pontelo

#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace pontelo::gendata {

// One prepared insert into one table, run once per row inside the loader's transaction.
class RowInserter final {
public:
  RowInserter(QSqlDatabase db, QString table, const QStringList &columns);

  // Values in the order of the columns; raises Error with the database's message.
  void insert(const QVariantList &values);
  // A prepared statement keeps the transaction it first ran in: after a commit it is prepared anew.
  void prepare();

private:
  QSqlDatabase db_;
  QString table_;
  QString sql_;
  QSqlQuery query_;
};

} // namespace pontelo::gendata

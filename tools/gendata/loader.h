#pragma once

#include "row_inserter.h"

#include <deque>

namespace pontelo::gendata {

// Writes rows through prepared inserts in large transactions: a commit every rowsPerCommit rows,
// and at finish().
class Loader final {
public:
  Loader(QSqlDatabase db, int rowsPerCommit);
  ~Loader();

  RowInserter &table(const QString &name, const QStringList &columns);
  void insert(RowInserter &into, const QVariantList &values);
  void finish();

private:
  void begin();
  void commit();

  QSqlDatabase db_;
  int rowsPerCommit_;
  int pending_ = 0;
  bool open_ = false;
  std::deque<RowInserter> tables_;
};

} // namespace pontelo::gendata

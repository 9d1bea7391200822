/*
 * Keeps one transaction open from construction to finish, replacing it whenever rowsPerCommit_
 * rows are pending.
 */
#include "loader.h"

#include "common/error.h"

#include <QSqlError>

namespace pontelo::gendata {

Loader::Loader(QSqlDatabase db, int rowsPerCommit)
    : db_(std::move(db)), rowsPerCommit_(rowsPerCommit) {
  begin();
}

Loader::~Loader() {
  // Without finish, the rows since the last commit are discarded.
  if (open_)
    db_.rollback();
}

RowInserter &Loader::table(const QString &name, const QStringList &columns) {
  // A deque does not move its elements when it grows at the end, so references returned earlier
  // stay valid.
  return tables_.emplace_back(db_, name, columns);
}

void Loader::insert(RowInserter &into, const QVariantList &values) {
  into.insert(values);
  if (++pending_ >= rowsPerCommit_) {
    commit();
    begin();
    for (RowInserter &table : tables_)
      table.prepare();
  }
}

void Loader::finish() {
  commit();
}

void Loader::begin() {
  if (!db_.transaction())
    throw Error(db_.lastError().text());
  open_ = true;
  pending_ = 0;
}

void Loader::commit() {
  open_ = false;
  if (!db_.commit())
    throw Error(db_.lastError().text());
}

} // namespace pontelo::gendata

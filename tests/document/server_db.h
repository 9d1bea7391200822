#pragma once

#include "common/local_database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

namespace pontelo::test {

// A fresh point-of-sale database created and opened through the Firebird server named by
// PONTELO_TEST_FIREBIRD ("host:port"). available() is false when the variable is absent.
class ServerDb {
public:
  ServerDb();
  ~ServerDb();

  bool available() const { return available_; }
  QSqlDatabase &db() { return db_; }
  void exec(const QStringList &statements);

private:
  bool available_ = false;
  QTemporaryDir dir_;
  QString connectionName_;
  QSqlDatabase db_;
};

} // namespace pontelo::test

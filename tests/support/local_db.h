#pragma once

#include "common/local_database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

namespace pontelo::test {

// A fresh point-of-sale database file made from db/local/schema.sql in a temporary folder, opened
// in-process. Each instance has its own file and connection.
class LocalDb {
public:
  LocalDb();
  ~LocalDb();

  const QString &path() const { return path_; }
  LocalDatabaseParams embeddedParams() const;
  QSqlDatabase &db() { return db_; }

  // Runs statements (inserts, updates, DDL) and commits; fails the test on any error.
  void exec(const QStringList &statements);
  void exec(const QString &statement) { exec(QStringList{statement}); }

private:
  QTemporaryDir dir_;
  QString path_;
  QString connectionName_;
  QSqlDatabase db_;
};

// Runs statements in one transaction and commits; fails the test on any error and rolls back.
void execAndCommit(QSqlDatabase &db, const QStringList &statements);

// Creates the database file with isql-fb; returns its error output when it failed.
QString createLocalDatabaseFile(const QString &path);

} // namespace pontelo::test

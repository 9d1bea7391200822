/*
 * Builds a Firebird database file with isql-fb and opens it in-process for one test. LocalDb
 * creates the file in its temporary folder before connecting, and its statements run through
 * execAndCommit, which keeps or undoes a batch as a whole.
 */
#include "support/local_db.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace pontelo::test {

QString createLocalDatabaseFile(const QString &path) {
  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql"));
  if (!schema.open(QIODevice::ReadOnly))
    return QStringLiteral("schema.sql not found");
  // The CREATE DATABASE line comes first because it also connects isql to the new file, where the
  // schema statements then run.
  const QByteArray script = "CREATE DATABASE '" + QFile::encodeName(path) +
                            "' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;\n" + schema.readAll();
  QProcess isql;
  // isql reads a file's name in the locale's encoding: UTF-8, as encodeName wrote it, whatever
  // locale the tests run under.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  isql.setProcessEnvironment(environment);
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
  if (!isql.waitForStarted())
    return QStringLiteral("isql-fb could not be started");
  isql.write(script);
  // The end of input is what makes isql finish; without it the wait below would run to its limit.
  isql.closeWriteChannel();
  isql.waitForFinished(60000);
  const QString errors = QString::fromUtf8(isql.readAllStandardError());
  // Text on the error output counts as failure even when the exit code is 0.
  if (isql.exitCode() != 0 || !errors.trimmed().isEmpty())
    return errors.isEmpty() ? QStringLiteral("isql-fb failed") : errors;
  return {};
}

LocalDb::LocalDb()
    : path_(dir_.filePath(QStringLiteral("local.fdb"))),
      connectionName_(QUuid::createUuid().toString()) {
  const QString failure = createLocalDatabaseFile(path_);
  if (!failure.isEmpty())
    ADD_FAILURE() << "creating the test database: " << failure.toStdString();
  // Connects only after isql has finished, as the embedded engine holds the file for one process.
  db_ = connectLocalDatabase(embeddedParams(), connectionName_);
}

LocalDb::~LocalDb() {
  db_.close();
  // The handle is released before the connection is removed, and the folder is deleted after both,
  // when the members are destroyed.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

LocalDatabaseParams LocalDb::embeddedParams() const {
  return embeddedDatabase(path_);
}

void execAndCommit(QSqlDatabase &db, const QStringList &statements) {
  db.transaction();
  for (const QString &sql : statements) {
    QSqlQuery q(db);
    // If the second of three statements fails, the first is undone and the third never runs.
    if (!q.exec(sql)) {
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      db.rollback();
      return;
    }
  }
  db.commit();
}

void LocalDb::exec(const QStringList &statements) {
  execAndCommit(db_, statements);
}

} // namespace pontelo::test

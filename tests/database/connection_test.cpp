#include "common/error.h"
#include "common/local_database.h"
#include "common/query.h"
#include "common/stop_request.h"
#include "settings/banco_ini.h"
#include "support/local_db.h"
#include "support/missing_service.h"
#include "support/open_files.h"
#include "test_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// Banco.ini written into a folder of its own, read back with the shipped defaults.
class BancoIniFolder {
public:
  explicit BancoIniFolder(const std::optional<QString> &text) {
    if (!text)
      return;
    QFile file(folder_.filePath(QStringLiteral("Banco.ini")));
    if (!file.open(QIODevice::WriteOnly))
      ADD_FAILURE() << "cannot write Banco.ini";
    file.write(text->toUtf8());
  }
  LocalDatabaseParams params() const {
    return readBancoIni(folder_.path(), Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR)));
  }

private:
  QTemporaryDir folder_;
};

// Opens and closes a named connection around one case.
class Connection {
public:
  explicit Connection(const LocalDatabaseParams &params)
      : name_(QUuid::createUuid().toString()), db_(connectLocalDatabase(params, name_)) {}
  ~Connection() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase &db() { return db_; }

  // How this connection reaches the database: empty in-process, "TCPv4" through a server.
  QString protocol() {
    Query q(db_);
    q.setSql(QStringLiteral("select mon$remote_protocol from mon$attachments"
                            " where mon$attachment_id = current_connection"));
    q.open();
    return q.asText(0).trimmed();
  }

private:
  QString name_;
  QSqlDatabase db_;
};

// A schema-made database file that a server under its own account can open too.
class SharedDatabase {
public:
  SharedDatabase() : path_(folder_.filePath(QStringLiteral("loja.fdb"))) {
    const QString failure = test::createLocalDatabaseFile(path_);
    if (!failure.isEmpty())
      ADD_FAILURE() << failure.toStdString();
    test::shareWithServer(folder_.path(), path_);
  }
  const QString &path() const { return path_; }

private:
  QTemporaryDir folder_;
  QString path_;
};

QString serverBancoIni(const test::FirebirdServer &server, const QString &path,
                       const QString &extra = {}) {
  return QStringLiteral("[BD]\r\nIP=%1\r\nPORT=%2\r\nPath=%3\r\n%4")
      .arg(server.host, server.port, path, extra);
}

TEST(LocalConnection, PathAloneOpensTheFileInProcess) {
  SharedDatabase database;
  const BancoIniFolder ini(QStringLiteral("[BD]\r\nPath=%1\r\n").arg(database.path()));
  Connection connection(ini.params());
  EXPECT_EQ(connection.protocol(), QString());
}

// Closed between units of work, the connection opens again as the same session: only a reopening
// after a failure, a lost link or new settings makes the program read its start-up data again.
TEST(LocalConnection, ClosedUntilNeededOpensAgainAsTheSameSession) {
  SharedDatabase database;
  const StopRequest stop;
  LocalConnection connection(embeddedDatabase(database.path()), QStringLiteral("ate_precisar"),
                             stop);
  const auto answers = [&] {
    QSqlQuery probe(connection.database());
    return probe.exec(QStringLiteral("select 1 from rdb$database")) && probe.next();
  };
  EXPECT_TRUE(connection.ensureOpen()); // the first opening reads what start-up reads

  connection.closeUntilNeeded();
  EXPECT_FALSE(connection.isOpen());
  EXPECT_FALSE(connection.ensureOpen());
  EXPECT_TRUE(answers());

  // A continuation that fails: the next success is a reopening.
  const QString away = database.path() + QStringLiteral(".fora");
  connection.closeUntilNeeded();
  ASSERT_TRUE(QFile::rename(database.path(), away));
  EXPECT_THROW(connection.ensureOpen(), Error);
  ASSERT_TRUE(QFile::rename(away, database.path()));
  connection.closeUntilNeeded(); // not open: nothing to continue
  EXPECT_TRUE(connection.ensureOpen());
  EXPECT_TRUE(answers());

  connection.setParams(embeddedDatabase(database.path()));
  EXPECT_TRUE(connection.ensureOpen());
}

// A query closed after reading lets go of its transaction, so that the connection closed until
// needed detaches: the engine then closes the file, and the client may unload it.
TEST(LocalConnection, ClosedUntilNeededLeavesTheFile) {
  SharedDatabase database;
  const StopRequest stop;
  LocalConnection connection(embeddedDatabase(database.path()), QStringLiteral("solta"), stop);
  connection.ensureOpen();
  Query read(connection.database());
  read.setSql(QStringLiteral("select rdb$relation_name from rdb$relations"));
  read.open();
  ASSERT_FALSE(read.eof());
  ASSERT_TRUE(test::holdsOpen(QCoreApplication::applicationPid(), database.path()));
  read.close();
  connection.closeUntilNeeded();
  EXPECT_FALSE(test::holdsOpen(QCoreApplication::applicationPid(), database.path()));
}

TEST(LocalConnection, IpGoesThroughTheServerWithTheDefaultPassword) {
  const auto server = test::firebirdServer();
  if (!server)
    PONTELO_MISSING_SERVICE("PONTELO_TEST_FIREBIRD is not set (scripts/test.sh starts the server)");
  SharedDatabase database;
  // No USER and no PASS: the server takes SYSDBA with the default password.
  const BancoIniFolder ini(serverBancoIni(*server, database.path()));
  Connection connection(ini.params());
  EXPECT_EQ(connection.protocol(), QStringLiteral("TCPv4"));
}

// Texts written by the program and read back by a new connection arrive as they were, and the
// database keeps them in WIN1252, one byte per character (the euro sign and the dash are not in
// Latin-1).
TEST(LocalConnection, AccentedTextsSurviveBothWays) {
  const auto server = test::firebirdServer();
  if (!server && test::servicesRequired())
    FAIL() << "PONTELO_TEST_FIREBIRD is not set";
  const QString product = QStringLiteral("PÃO FRANCÊS – R$ 14,90/kg €");
  const QString login = QStringLiteral("joão");
  for (const bool overServer : {false, true}) {
    SCOPED_TRACE(overServer ? "server" : "in-process");
    if (overServer && !server)
      continue;
    SharedDatabase database;
    const BancoIniFolder ini(overServer
                                 ? serverBancoIni(*server, database.path())
                                 : QStringLiteral("[BD]\r\nPath=%1\r\n").arg(database.path()));
    {
      Connection writer(ini.params());
      QSqlQuery insert(writer.db());
      ASSERT_TRUE(
          insert.prepare(QStringLiteral("insert into produto (codigo, descricao) values (1, ?)")));
      insert.addBindValue(product);
      ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
      ASSERT_TRUE(QSqlQuery(writer.db())
                      .exec(QStringLiteral("insert into usuarios (codigo, login) values (1, '%1')")
                                .arg(login)));
    }
    Connection reader(ini.params());
    Query q(reader.db());
    q.setSql(QStringLiteral("select p.descricao, octet_length(p.descricao), u.login,"
                            " octet_length(u.login) from produto p, usuarios u"));
    q.open();
    EXPECT_EQ(q.asText(0), product);
    EXPECT_EQ(q.asInteger(1), product.size());
    EXPECT_EQ(q.asText(2), login);
    EXPECT_EQ(q.asInteger(3), login.size());
  }
}

TEST(LocalConnection, FailuresCarryTheDatabaseLayerMessage) {
  const auto server = test::firebirdServer();
  if (!server && test::servicesRequired())
    FAIL() << "PONTELO_TEST_FIREBIRD is not set";
  SharedDatabase database;
  QTemporaryDir elsewhere;
  const QString missing = elsewhere.filePath(QStringLiteral("nao-existe.fdb"));
  const test::RefusingPort refusing;

  struct Failure {
    const char *name;
    std::optional<QString> bancoIni;
    bool needsServer;
    QString expected; // a piece of the database layer's own text
  };
  const Failure failures[] = {
      {"no Banco.ini: no database is set", std::nullopt, false,
       QStringLiteral("I/O error during \"open\" operation for file \"\"")},
      {"a database file that is not there", QStringLiteral("[BD]\r\nPath=%1\r\n").arg(missing),
       false, missing},
      {"a wrong password over the server",
       server ? serverBancoIni(*server, database.path(), QStringLiteral("PASS=errada\r\n"))
              : QString(),
       true, QStringLiteral("Your user name and password are not defined")},
      {"a server that is down",
       QStringLiteral("[BD]\r\nIP=127.0.0.1\r\nPORT=%1\r\nPath=%2\r\n")
           .arg(refusing.port())
           .arg(database.path()),
       false, QStringLiteral("Unable to complete network request to host")},
  };
  for (const Failure &f : failures) {
    SCOPED_TRACE(f.name);
    if (f.needsServer && !server)
      continue;
    const BancoIniFolder ini(f.bancoIni);
    try {
      Connection connection(ini.params());
      ADD_FAILURE() << "connected";
    } catch (const Error &e) {
      EXPECT_TRUE(e.message().contains(f.expected)) << e.message().toStdString();
    }
  }
}

} // namespace
} // namespace pontelo

// The service opens only its own store at a schema version it knows: anything else is refused
// at the start, named, with nothing written.
#include "scratch_store.h"
#include "store_database.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

using service::StoreDatabase;
using service::StoreLocation;

// One statement on a connection of the test's own, outside the service's code; its first value.
QString valueOf(const StoreLocation &location, const QString &statement) {
  const QString name = QUuid::createUuid().toString();
  QString value;
  {
    QSqlDatabase db;
    if (location.kind == StoreLocation::Kind::SQLite) {
      db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(QDir(location.folder).filePath(QStringLiteral("painel.sqlite")));
    } else {
      db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
      db.setHostName(location.servers.front().host);
      db.setPort(location.servers.front().port);
      db.setUserName(location.user);
      db.setPassword(location.password);
      db.setDatabaseName(location.database);
    }
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    if (query.next())
      value = query.value(0).toString();
  }
  QSqlDatabase::removeDatabase(name);
  return value;
}

// What a refusal must leave as it was: the file's bytes, or the database's tables and versions.
QByteArray snapshot(const StoreLocation &location) {
  if (location.kind == StoreLocation::Kind::SQLite) {
    QByteArray bytes;
    for (const char *suffix : {"", "-wal", "-journal"}) {
      QFile file(QDir(location.folder).filePath(QStringLiteral("painel.sqlite") + suffix));
      bytes += suffix + QByteArray(":") + (file.open(QIODevice::ReadOnly) ? file.readAll() : "-");
    }
    return bytes;
  }
  return valueOf(location,
                 QStringLiteral("SELECT concat((SELECT count(*) FROM information_schema.tables"
                                " WHERE table_schema = DATABASE()), '/',"
                                " (SELECT group_concat(versao) FROM versao_esquema))"))
      .toUtf8();
}

// The message of the refusal; empty when the store opened.
QString refusal(const StoreLocation &location) {
  try {
    const StoreDatabase opened(location);
    return {};
  } catch (const Error &e) {
    return e.message();
  }
}

QString storeName(const StoreLocation &location) {
  return location.kind == StoreLocation::Kind::SQLite
             ? QDir(location.folder).filePath(QStringLiteral("painel.sqlite"))
             : location.database;
}

class StoreSchema : public testing::TestWithParam<StoreLocation::Kind> {
protected:
  void SetUp() override {
    if (!scratch.missing().isEmpty())
      GTEST_SKIP() << scratch.missing().toStdString();
  }
  ScratchStore scratch{GetParam()};
};

// A store written by a newer service: its version and the service's are named with the store,
// and it stays as it was.
TEST_P(StoreSchema, ANewerVersionIsRefusedNamedAndLeftAsItWas) {
  const StoreLocation &location = scratch.location();
  QString known;
  {
    const StoreDatabase created(location);
    created.read([&](service::StoreConnection &db) {
      QSqlQuery query = db.runOnce(QStringLiteral("SELECT max(versao) FROM versao_esquema"));
      ASSERT_TRUE(query.next());
      known = query.value(0).toString();
    });
    created.write([](service::StoreConnection &db) {
      db.execute(QStringLiteral("INSERT INTO versao_esquema (versao) VALUES (99)"));
    });
  }
  const QByteArray before = snapshot(location);
  const QString message = refusal(location);
  EXPECT_TRUE(message.contains(storeName(location))) << message.toStdString();
  EXPECT_TRUE(message.contains(u"99")) << message.toStdString();
  EXPECT_TRUE(message.contains(known)) << message.toStdString();
  EXPECT_EQ(snapshot(location), before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSchema,
                         testing::Values(StoreLocation::Kind::SQLite, StoreLocation::Kind::MariaDB),
                         [](const auto &info) { return storeKindName(info.param); });

// Files found where the SQLite store goes: another program's database and a file of random bytes
// are refused, named, untouched; a missing or empty file becomes the store.
TEST(SqliteStoreFile, OnlyTheServicesOwnFileIsOpened) {
  struct Case {
    const char *what;
    std::function<void(const QString &file)> lay;
    bool opens;
  };
  const std::vector<Case> cases{
      {"no file", [](const QString &) {}, true},
      {"an empty file",
       [](const QString &file) {
         QFile empty(file);
         ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
       },
       true},
      {"another program's database",
       [](const QString &file) {
         QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "outro");
         db.setDatabaseName(file);
         ASSERT_TRUE(db.open());
         QSqlQuery(db).exec(QStringLiteral("CREATE TABLE clientes (nome TEXT)"));
         QSqlQuery(db).exec(QStringLiteral("INSERT INTO clientes VALUES ('Ana')"));
         db.close();
         db = QSqlDatabase();
         QSqlDatabase::removeDatabase("outro");
       },
       false},
      {"random bytes",
       [](const QString &file) {
         QFile random(file);
         ASSERT_TRUE(random.open(QIODevice::WriteOnly));
         QByteArray bytes(8192, '\0');
         for (qsizetype i = 0; i < bytes.size(); ++i)
           bytes[i] = char((i * 7919 + 13) % 251);
         random.write(bytes);
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchStore scratch{StoreLocation::Kind::SQLite};
    const StoreLocation &location = scratch.location();
    c.lay(storeName(location));
    const QByteArray before = snapshot(location);
    const QString message = refusal(location);
    if (c.opens) {
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
      EXPECT_FALSE(
          valueOf(location, QStringLiteral("SELECT max(versao) FROM versao_esquema")).isEmpty());
    } else {
      EXPECT_TRUE(message.contains(storeName(location))) << message.toStdString();
      EXPECT_EQ(snapshot(location), before) << "something was written";
    }
  }
}

} // namespace
} // namespace pontelo::test

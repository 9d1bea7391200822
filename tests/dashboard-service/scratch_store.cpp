#include "scratch_store.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace pontelo::test {
namespace {

// Runs one statement as the test account, on a connection of its own.
QString administer(const service::StoreLocation &location, const QString &statement) {
  const QString name = QUuid::createUuid().toString();
  QString failure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(location.servers.front().host);
    db.setPort(location.servers.front().port);
    db.setUserName(location.user);
    db.setPassword(location.password);
    if (!db.open())
      failure = db.lastError().text();
    else if (QSqlQuery query(db); !query.exec(statement))
      failure = query.lastError().text();
  }
  QSqlDatabase::removeDatabase(name);
  return failure;
}

} // namespace

ScratchStore::ScratchStore(service::StoreLocation::Kind kind, std::optional<AppServer> server) {
  if (kind == service::StoreLocation::Kind::SQLite) {
    location_ = service::StoreLocation::sqlite(folder_.path());
    return;
  }
  if (!server) {
    missing_ = QStringLiteral("PONTELO_TEST_MARIADB is not set (run scripts/test.sh)");
    return;
  }
  // The test account may make any database named pontelo_app*.
  const QString database =
      QStringLiteral("pontelo_app_painel_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  // The name is a fixed prefix plus 16 hexadecimal digits, so it can stand unquoted in the CREATE
  // and DROP statements. The password is passed separately and stays out of the URL.
  location_ = service::StoreLocation::mariadb(QStringLiteral("mariadb://%1@%2:%3/%4")
                                                  .arg(server->user, server->host)
                                                  .arg(server->port)
                                                  .arg(database),
                                              server->password);
  const QString failure = administer(
      location_, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(database));
  if (!failure.isEmpty())
    missing_ = QStringLiteral("no database on the test MariaDB: ") + failure;
}

ScratchStore::ScratchStore(const GaleraCluster &cluster)
    : ScratchStore(service::StoreLocation::Kind::MariaDB, cluster.nodes.front()) {
  cluster_ = cluster;
  location_.servers.clear();
  for (const AppServer &node : cluster.nodes)
    location_.servers.append({node.host, node.port});
}

ScratchStore::~ScratchStore() {
  // A failed creation leaves missing_ set, and then there is nothing to drop.
  if (location_.kind == service::StoreLocation::Kind::MariaDB && missing_.isEmpty())
    administer(location_, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(location_.database));
}

QStringList ScratchStore::serviceArguments(int firstNode) const {
  if (location_.kind == service::StoreLocation::Kind::SQLite)
    return {};
  const QString passwordFile = folder_.filePath(QStringLiteral("senha-do-banco"));
  QFile file(passwordFile);
  // Private, as the service asks of a password file.
  if (!file.exists() && file.open(QIODevice::WriteOnly)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(location_.password.toUtf8() + '\n');
  }
  const QString url =
      cluster_ ? QStringLiteral("mariadb://%1@%2/%3")
                     .arg(location_.user, cluster_->servers(firstNode), location_.database)
               : location_.describe();
  return {QStringLiteral("--store"), url, QStringLiteral("--store-password-file"), passwordFile};
}

std::string storeKindName(service::StoreLocation::Kind kind) {
  return kind == service::StoreLocation::Kind::SQLite ? "SQLite" : "MariaDB";
}

} // namespace pontelo::test

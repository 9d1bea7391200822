#include "schema_lease.h"

#include "common/error.h"
#include "store_database.h"

#include <QSqlQuery>
#include <QUuid>
#include <chrono>
#include <thread>

namespace pontelo::service {
namespace {

using namespace std::chrono_literals;

// Longer than any upgrade takes; a waiter outlasts the lease of a holder that died.
constexpr int kLeaseSeconds = 60;
constexpr auto kWait = 90s;
constexpr auto kPoll = 100ms;

} // namespace

SchemaLease::SchemaLease(const StoreConnection &db)
    : db_(db), holder_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  db_.execute(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS trava_esquema (nome VARCHAR(32) PRIMARY KEY,"
      " dono CHAR(36) NOT NULL, ate BIGINT NOT NULL) ENGINE=InnoDB CHARACTER SET utf8mb4"
      " COLLATE utf8mb4_bin"));
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!take()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw Error(QStringLiteral("Outro processo do painel não terminou de preparar o banco."));
    std::this_thread::sleep_for(kPoll);
  }
}

SchemaLease::~SchemaLease() {
  QSqlQuery(db_.db()).exec(
      QStringLiteral("DELETE FROM trava_esquema WHERE nome = 'esquema' AND dono = '%1'")
          .arg(holder_));
}

// A row already there, or one another node inserted at the same moment (refused by the cluster
// as a deadlock), is held by another process; a row whose lease ran out is taken over.
bool SchemaLease::take() const {
  try {
    db_.runOnce(QStringLiteral("INSERT INTO trava_esquema (nome, dono, ate)"
                               " VALUES ('esquema', ?, UNIX_TIMESTAMP() + ?)"),
                {holder_, kLeaseSeconds});
    return true;
  } catch (const StoreError &e) {
    if (!e.retry())
      throw;
  }
  try {
    return db_.runOnce(
                  QStringLiteral("UPDATE trava_esquema SET dono = ?, ate = UNIX_TIMESTAMP() + ?"
                                 " WHERE nome = 'esquema' AND ate < UNIX_TIMESTAMP()"),
                  {holder_, kLeaseSeconds})
               .numRowsAffected() == 1;
  } catch (const StoreError &e) {
    if (!e.retry())
      throw;
    return false;
  }
}

} // namespace pontelo::service

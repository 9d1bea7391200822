#pragma once

#include "store_location.h"
#include "support/app_db.h"
#include "support/galera_cluster.h"

#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace pontelo::test {

// A fresh store of either kind for one test: SQLite in a folder of its own, or a database of its
// own on a MariaDB server (the one scripts/test.sh started unless another is given), dropped
// again at the end.
class ScratchStore final {
public:
  explicit ScratchStore(service::StoreLocation::Kind kind,
                        std::optional<AppServer> server = AppServer::fromEnvironment());
  // A database of its own on the cluster, made through its first node; its location names every
  // node.
  explicit ScratchStore(const GaleraCluster &cluster);
  ~ScratchStore();
  ScratchStore(const ScratchStore &) = delete;
  ScratchStore &operator=(const ScratchStore &) = delete;

  // Why there is no store (no MariaDB server set up); empty when there is one.
  const QString &missing() const { return missing_; }
  const service::StoreLocation &location() const { return location_; }
  // --store and --store-password-file for a service process or an operator command on it; none
  // for SQLite, which lives in the service's own data folder. On a cluster, the process starts on
  // the node given.
  QStringList serviceArguments(int firstNode = 0) const;

private:
  QTemporaryDir folder_;
  service::StoreLocation location_;
  QString missing_;
  std::optional<GaleraCluster> cluster_;
};

// The two kinds, named for the test's name.
std::string storeKindName(service::StoreLocation::Kind kind);

} // namespace pontelo::test

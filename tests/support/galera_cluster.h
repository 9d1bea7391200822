#pragma once

#include "support/app_db.h"
#include "support/missing_service.h"

#include <QList>
#include <QString>
#include <optional>

namespace pontelo::test {

// The three-node Galera cluster scripts/test.sh starts with scripts/galera-cluster.sh, as the
// variables it prints name it. The cases that kill or stop nodes start them again before they end,
// so the next case finds three synced members.
struct GaleraCluster {
  QList<AppServer> nodes; // each node's SQL address, with the same account
  QString folder;         // the folder the script keeps the nodes in

  static std::optional<GaleraCluster> fromEnvironment();

  // Kills the node (0, 1 or 2) with SIGKILL and waits until its process is gone.
  void kill(int node) const;
  // Starts every node that is not running (bootstrapping the cluster when none is) and waits
  // until it has three synced members.
  bool start() const;
  // Stops every node, the first last.
  bool stop() const;
  // Runs a statement on the node as its administrator (through its socket, as the user that
  // started it); false when it failed.
  bool administer(int node, const QString &statement) const;
  // host:port of every node, from the given one on, as --store names them.
  QString servers(int first = 0) const;
};

} // namespace pontelo::test

// Runs its argument with the cluster, or skips the test (fails it under
// PONTELO_REQUIRE_SERVICES=1) when none is set up.
#define PONTELO_REQUIRE_GALERA(cluster)                                                            \
  const std::optional<pontelo::test::GaleraCluster> cluster##Found =                               \
      pontelo::test::GaleraCluster::fromEnvironment();                                             \
  if (!cluster##Found)                                                                             \
    PONTELO_MISSING_SERVICE("PONTELO_TEST_GALERA is not set: run scripts/test.sh, which starts "   \
                            "three nodes with Debian's galera-4 and rsync");                       \
  const pontelo::test::GaleraCluster &cluster = *cluster##Found

// Service processes on a three-node Galera cluster, each on another node, as a provider runs them
// when the store must outlive the loss of a machine.
#include "panel_owner.h"
#include "scratch_store.h"
#include "support/galera_cluster.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

const QByteArray kEmail = "dono@padaria.example";

// A document whose best-selling product names it, so a page shows which one it was drawn from.
QByteArray documentNamed(const QByteArray &product) {
  return sampleDocumentWith(
      {{"topProdutos",
        QJsonArray{QJsonObject{{"produto", QString::fromUtf8(product)}, {"quantidade", 3}}}}});
}

class ClusterStore : public testing::Test {
protected:
  void SetUp() override {
    PONTELO_REQUIRE_GALERA(found);
    cluster = found;
    scratch.emplace(*cluster);
    ASSERT_TRUE(scratch->missing().isEmpty()) << scratch->missing().toStdString();
    for (int node = 0; node < 2; ++node) {
      processes[node].emplace(false, nullptr, QString(), scratch->serviceArguments(node));
      ASSERT_TRUE(processes[node]->failure().isEmpty()) << processes[node]->failure().toStdString();
    }
  }

  std::optional<GaleraCluster> cluster;
  std::optional<ScratchStore> scratch;
  std::optional<ServiceInstance> processes[2];
  ServiceInstance &first() { return *processes[0]; }
  ServiceInstance &second() { return *processes[1]; }
};

// A post through one node is on the page the other node's process serves, and the session opened
// on one is valid on the other.
TEST_F(ClusterStore, APostThroughOneNodeIsOnTheOthersPage) {
  const QByteArray session = ownerSession(first(), kEmail);
  ASSERT_FALSE(session.isEmpty());
  ASSERT_EQ(postDocument(second(), kEmail, documentNamed("Broa-do-segundo")).body, "1");
  EXPECT_TRUE(openPanel(first().http(), session).body.contains("Broa-do-segundo"));
  EXPECT_TRUE(openPanel(second().http(), session).body.contains("Broa-do-segundo"));
}

} // namespace
} // namespace pontelo::test

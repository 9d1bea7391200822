/*
 * Describes a running Galera cluster from environment variables and lets a test break and restore
 * it. Killing goes through a node's pid file, starting and stopping through the cluster script,
 * and administering through the mariadb client on a node's socket, all found under the same
 * folder.
 */
#include "support/galera_cluster.h"

#include "support/server_script.h"

#include <QDir>
#include <QProcess>

namespace pontelo::test {
namespace {
const QString kScript = QStringLiteral("galera-cluster.sh");
}

std::optional<GaleraCluster> GaleraCluster::fromEnvironment() {
  const QString addresses = qEnvironmentVariable("PONTELO_TEST_GALERA");
  if (addresses.isEmpty())
    return std::nullopt;
  GaleraCluster cluster;
  cluster.folder = qEnvironmentVariable("PONTELO_TEST_GALERA_DIR");
  for (const QString &address : addresses.split(u',')) {
    AppServer node;
    node.host = address.section(u':', 0, 0);
    node.port = address.section(u':', 1).toInt();
    node.user = qEnvironmentVariable("PONTELO_TEST_GALERA_USER");
    node.password = qEnvironmentVariable("PONTELO_TEST_GALERA_PASSWORD");
    cluster.nodes.append(node);
  }
  return cluster;
}

void GaleraCluster::kill(int node) const {
  // Callers count nodes from 0, the folders from 1: kill(0) reads galera/node1.pid.
  killServer(QDir(folder).filePath(QStringLiteral("galera/node%1.pid").arg(node + 1)));
}

bool GaleraCluster::start() const {
  return runServerScript(kScript, QStringLiteral("start"), folder).has_value();
}

bool GaleraCluster::stop() const {
  return runServerScript(kScript, QStringLiteral("stop"), folder).has_value();
}

bool GaleraCluster::administer(int node, const QString &statement) const {
  QProcess client;
  // The client accepts --no-defaults only as its first option.
  client.start(QStringLiteral("mariadb"),
               {QStringLiteral("--no-defaults"),
                QStringLiteral("--socket=%1/galera/node%2/mariadbd.sock").arg(folder).arg(node + 1),
                QStringLiteral("--execute"), statement});
  // A client that cannot start, runs past 30 seconds, crashes or exits with an error gives false.
  return client.waitForFinished(30000) && client.exitStatus() == QProcess::NormalExit &&
         client.exitCode() == 0;
}

QString GaleraCluster::servers(int first) const {
  QStringList addresses;
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    // The index wraps round: with three nodes, servers(1) lists nodes 1, 2 and 0. The start must
    // not be negative.
    const AppServer &node = nodes[(first + i) % nodes.size()];
    addresses.append(QStringLiteral("%1:%2").arg(node.host).arg(node.port));
  }
  return addresses.join(u',');
}

} // namespace pontelo::test

#include "panel_owner.h"
#include "support/missing_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pontelo::test {
namespace {

const QString kService = QStringLiteral(PONTELO_BUILD_DIR "/service/dashboard-service");

// Runs a program to its end (within the wait); its exit code, -1 when it did not end.
int run(const QString &program, const QStringList &arguments, int waitMs,
        QByteArray *output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(waitMs)) {
    process.kill();
    process.waitForFinished(5000);
    return -1;
  }
  if (output)
    *output = process.readAll();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString portsValue(const QByteArray &ports, const char *name) {
  for (const QByteArray &line : ports.split('\n'))
    if (line.startsWith(QByteArray(name) + '='))
      return QString::fromLatin1(line.mid(qsizetype(qstrlen(name)) + 1));
  return {};
}

// Debian's testssl.sh with these checks against the service's HTTPS listener: its findings, empty
// (with the test failed) when it did not run through.
QJsonArray testsslFindings(const QString &testssl, const ServiceInstance &service,
                           const QStringList &checks, int timeoutMs) {
  const QTemporaryDir folder;
  const QString report = folder.filePath(QStringLiteral("testssl.json"));
  QByteArray output;
  const int status =
      run(testssl,
          QStringList{"--quiet", "--color", "0", "--warnings", "off", "--ip", "one",
                      "--openssl-timeout", "5"} +
              checks +
              QStringList{"--jsonfile", report,
                          QStringLiteral("127.0.0.1:%1").arg(QUrl(service.https()).port())},
          timeoutMs, &output);
  EXPECT_EQ(status, 0) << output.data();
  QFile file(report);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << output.data();
  return QJsonDocument::fromJson(file.readAll()).array();
}

// A TLS 1.2 client on the listener that asks to renegotiate when told to; what it read back.
QByteArray renegotiateThenAsk(const QUrl &https, bool renegotiate) {
  QProcess client;
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(QStringLiteral("openssl"), {"s_client", "-tls1_2", "-connect",
                                           QStringLiteral("127.0.0.1:%1").arg(https.port())});
  if (!client.waitForStarted(5000))
    return "openssl did not start";
  QThread::msleep(1000);
  if (renegotiate)
    client.write("R\n");
  QThread::msleep(1000);
  client.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  client.waitForFinished(3000);
  client.closeWriteChannel();
  if (!client.waitForFinished(5000))
    client.kill();
  client.waitForFinished(5000);
  return client.readAll();
}

// Debian's testssl.sh against the HTTPS listener: protocols, cipher categories, known
// vulnerabilities and the security headers. Nothing deprecated is offered and nothing is found.
TEST(ServiceNetwork, TheHttpsListenerPassesTestssl) {
  const QString testssl = QStandardPaths::findExecutable(QStringLiteral("testssl"));
  if (testssl.isEmpty())
    PONTELO_MISSING_SERVICE("no testssl (scripts/install-deps.sh installs testssl.sh)");
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QUrl https(service.https());
  const QJsonArray findings = testsslFindings(testssl, service, {"-p", "-s", "-U", "-h"}, 240000);
  ASSERT_FALSE(findings.isEmpty());

  const QStringList notOffered{"SSLv2",
                               "SSLv3",
                               "TLS1",
                               "TLS1_1",
                               "cipherlist_NULL",
                               "cipherlist_aNULL",
                               "cipherlist_EXPORT",
                               "cipherlist_LOW",
                               "cipherlist_3DES_IDEA",
                               "cipherlist_AVERAGE"};
  const QStringList offered{"TLS1_2", "TLS1_3", "cipherlist_STRONG"};
  int seen = 0;
  for (const QJsonValue &value : findings) {
    const QString id = value[u"id"].toString();
    const QString severity = value[u"severity"].toString();
    const QString finding = value[u"finding"].toString();
    SCOPED_TRACE(id.toStdString() + ": " + finding.toStdString());
    // The scanner's own OpenSSL lacks engines; that says nothing about the service. Its verdict on
    // client-initiated renegotiation races its client's end of input against the service closing
    // the connection, and reads a close as consent when the input wins: that case is checked
    // below, without the race.
    if (id == u"engine_problem" || id == u"secure_client_renego")
      continue;
    EXPECT_TRUE(severity == u"OK" || severity == u"INFO") << severity.toStdString();
    if (notOffered.contains(id)) {
      EXPECT_TRUE(finding.startsWith(u"not offered"));
      ++seen;
    }
    if (offered.contains(id)) {
      EXPECT_TRUE(finding.startsWith(u"offered"));
      ++seen;
    }
    if (id == u"HSTS_time") {
      EXPECT_EQ(severity, u"OK");
    }
  }
  EXPECT_EQ(seen, notOffered.size() + offered.size()) << "the scan left checks out";

  // A client that asks to renegotiate loses the connection; the same request without asking is
  // answered.
  const QByteArray renegotiated = renegotiateThenAsk(https, true);
  EXPECT_TRUE(renegotiated.contains("RENEGOTIATING")) << renegotiated.data();
  EXPECT_FALSE(renegotiated.contains("HTTP/1.1 200")) << renegotiated.data();
  EXPECT_TRUE(renegotiateThenAsk(https, false).contains("HTTP/1.1 200"));
}

// A client that asks to renegotiate is refused with a fatal alert, which ends the connection:
// testssl.sh's own check (-R) finds no client-initiated renegotiation, and openssl's client reads
// the refusal.
TEST(ServiceNetwork, AClientsRenegotiationIsRefused) {
  const QString testssl = QStandardPaths::findExecutable(QStringLiteral("testssl"));
  if (testssl.isEmpty())
    PONTELO_MISSING_SERVICE("no testssl (scripts/install-deps.sh installs testssl.sh)");
  const ServiceInstance service(false);
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  const QUrl https(service.https());
  QString verdict;
  for (const QJsonValue &value : testsslFindings(testssl, service, {"-R"}, 120000))
    if (value[u"id"].toString() == u"secure_client_renego")
      verdict = value[u"severity"].toString() + QStringLiteral(": ") + value[u"finding"].toString();
  EXPECT_EQ(verdict, u"OK: not vulnerable");

  const QByteArray renegotiated = renegotiateThenAsk(https, true);
  EXPECT_TRUE(renegotiated.contains("alert no renegotiation")) << renegotiated.data();
  EXPECT_FALSE(renegotiated.contains("HTTP/1.1 200")) << renegotiated.data();
}

// The service on an address of a network namespace of the test's own: it listens where it is
// told, a program inside the namespace registers and posts, and nothing outside reaches it.
TEST(ServiceNetwork, ListensOnTheAddressItIsGivenInsideANamespace) {
  if (geteuid() != 0)
    GTEST_SKIP() << "creating a network namespace needs root";
  const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
  const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
  if (ip.isEmpty() || curl.isEmpty())
    GTEST_SKIP() << "needs ip (iproute2) and curl";
  const QString name = QStringLiteral("pontelo-teste-%1").arg(getpid());
  if (run(ip, {"netns", "add", name}, 10000) != 0)
    GTEST_SKIP() << "this machine does not let the test create a network namespace";
  const auto removeNamespace = qScopeGuard([&] { run(ip, {"netns", "delete", name}, 10000); });
  ASSERT_EQ(run(ip, {"-n", name, "link", "set", "lo", "up"}, 10000), 0);

  const QString address = QStringLiteral("127.20.0.1");
  const QTemporaryDir folder;
  const QString ports = folder.filePath(QStringLiteral("ports"));
  QProcess service;
  service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  service.setStandardOutputFile(QProcess::nullDevice());
  // ip netns exec replaces itself with the service: the pid is the service's.
  service.start(ip, {"netns", "exec", name, kService, "--data", folder.filePath("data"), "--listen",
                     address, "--ports-file", ports});
  ASSERT_TRUE(service.waitForStarted(10000));
  const auto stop = qScopeGuard([&service] {
    service.terminate();
    if (!service.waitForFinished(5000)) {
      service.kill();
      service.waitForFinished(5000);
    }
  });
  const QDeadlineTimer started(20000);
  while (!QFile::exists(ports) && !started.hasExpired() && service.state() == QProcess::Running)
    QThread::msleep(100);
  QFile portsFile(ports);
  ASSERT_TRUE(portsFile.open(QIODevice::ReadOnly)) << "the service did not start";
  const QString base =
      QStringLiteral("http://%1:%2").arg(address, portsValue(portsFile.readAll(), "http"));

  const auto post = [&](const QString &path, const QByteArray &form) {
    QByteArray answer;
    const int code = run(ip,
                         {"netns", "exec", name, curl, "--silent", "--show-error", "--noproxy", "*",
                          "--max-time", "10", "--data", QString::fromLatin1(form), base + path},
                         20000, &answer);
    return code == 0 ? answer : "curl " + QByteArray::number(code) + ": " + answer;
  };
  EXPECT_EQ(post("/app2.php", formBody({{"email", "rede@teste.example"},
                                        {"fantasia", "Loja da Rede"},
                                        {"pass", kInitialPassword}})),
            "1");
  EXPECT_EQ(
      post("/app.php", formBody({{"email", "rede@teste.example"}, {"json", sampleDocument()}})),
      "1");
  // From outside the namespace the address holds nothing.
  EXPECT_NE(run(curl, {"--silent", "--noproxy", "*", "--max-time", "3", base + "/"}, 10000), 0);
}

} // namespace
} // namespace pontelo::test

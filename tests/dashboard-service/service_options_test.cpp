#include "service_options.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

// Open registration trusts the first program to register an e-mail: the default only while the
// shop's own machine alone reaches the service.
TEST(ServiceOptions, ApprovalIsTheDefaultOnceTheServiceIsReachableFromTheNetwork) {
  struct Case {
    const char *what;
    QStringList arguments;
    RegistrationMode mode;
  };
  const std::vector<Case> cases{
      {"loopback only", {}, RegistrationMode::Open},
      {"another loopback address", {"--listen", "127.0.0.2"}, RegistrationMode::Open},
      {"IPv6 loopback", {"--listen", "::1"}, RegistrationMode::Open},
      {"a network address", {"--listen", "192.0.2.10"}, RegistrationMode::Approval},
      {"loopback and a network address",
       {"--listen", "127.0.0.1", "--listen", "2001:db8::1"},
       RegistrationMode::Approval},
      {"behind a proxy", {"--behind-proxy", "127.0.0.1"}, RegistrationMode::Approval},
      {"asked for approval", {"--registro", "aprovado"}, RegistrationMode::Approval},
      {"asked for open registration on the network",
       {"--listen", "192.0.2.10", "--registro", "aberto"},
       RegistrationMode::Open},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOptions options =
        parseOptions(QStringList{"dashboard-service", "--data", "/tmp/painel"} + c.arguments);
    EXPECT_EQ(options.registrationMode(), c.mode);
  }
  EXPECT_ANY_THROW(parseOptions({"dashboard-service", "--data", "/tmp/p", "--registro", "livre"}));
}

// The store is SQLite in the data folder unless --store names a MariaDB database; its password
// comes from a file only.
TEST(ServiceOptions, TheStoreIsNamedByAnAddressAndItsPasswordByAFile) {
  QTemporaryDir dir;
  const QString passwordFile = dir.filePath("senha");
  QFile file(passwordFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write("s3gredo-çÁ\nresto\n");
  file.close();
  const auto parse = [](const QStringList &arguments) {
    return parseOptions(QStringList{"dashboard-service", "--data", "/tmp/painel"} + arguments)
        .store;
  };
  EXPECT_EQ(parse({}).kind, StoreLocation::Kind::SQLite);
  EXPECT_EQ(parse({}).folder, "/tmp/painel");
  const StoreLocation shared = parse({"--store", "mariadb://painel@127.0.0.1:3307/painel_lojas",
                                      "--store-password-file", passwordFile});
  EXPECT_EQ(shared.kind, StoreLocation::Kind::MariaDB);
  ASSERT_EQ(shared.servers.size(), 1);
  EXPECT_EQ(shared.servers.front().host, "127.0.0.1");
  EXPECT_EQ(shared.servers.front().port, 3307);
  EXPECT_EQ(shared.user, "painel");
  EXPECT_EQ(shared.database, "painel_lojas");
  EXPECT_EQ(shared.password, "s3gredo-çÁ") << "the file's first line";
  EXPECT_FALSE(shared.describe().contains("s3gredo"));

  // The nodes of a cluster, in the order they are tried.
  const StoreLocation cluster =
      parse({"--store", "mariadb://painel@10.0.0.1:3306,10.0.0.2,[::1]:3307/painel_lojas",
             "--store-password-file", passwordFile});
  ASSERT_EQ(cluster.servers.size(), 3);
  EXPECT_EQ(cluster.servers[1].host, "10.0.0.2");
  EXPECT_EQ(cluster.servers[1].port, 3306);
  EXPECT_EQ(cluster.servers[2].host, "::1");
  EXPECT_EQ(cluster.servers[2].port, 3307);
  EXPECT_EQ(cluster.user, "painel");
  EXPECT_EQ(cluster.database, "painel_lojas");

  struct Case {
    const char *what;
    QStringList arguments;
  };
  const std::vector<Case> refused{
      {"a password on the command line", {"--store", "mariadb://painel:senha@127.0.0.1/painel"}},
      {"another scheme", {"--store", "mysql://painel@127.0.0.1/painel"}},
      {"no database", {"--store", "mariadb://painel@127.0.0.1/"}},
      {"no user", {"--store", "mariadb://127.0.0.1/painel"}},
      {"an empty server in the list", {"--store", "mariadb://painel@127.0.0.1,/painel"}},
      {"a password beside a second server",
       {"--store", "mariadb://painel@127.0.0.1,outro:senha@127.0.0.2/painel"}},
      {"a password file without a store", {"--store-password-file", passwordFile}},
      {"a password file that is not there",
       {"--store", "mariadb://painel@127.0.0.1/painel", "--store-password-file",
        dir.filePath("nenhum")}},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(parse(c.arguments), UsageError);
  }
}

// The shop's zone decides the day of each post; São Paulo unless told, and a zone that does not
// exist is a mistake on the command line.
TEST(ServiceOptions, TheShopsTimeZone) {
  EXPECT_EQ(parseOptions({"dashboard-service", "--data", "/tmp/p"}).shopZone.id(),
            QByteArray("America/Sao_Paulo"));
  EXPECT_EQ(parseOptions({"dashboard-service", "--data", "/tmp/p", "--fuso", "America/Manaus"})
                .shopZone.id(),
            QByteArray("America/Manaus"));
  EXPECT_THROW(parseOptions({"dashboard-service", "--data", "/tmp/p", "--fuso", "Marte/Olimpo"}),
               UsageError);
  EXPECT_TRUE(serviceUsage().contains(QStringLiteral("--fuso")));
}

// A configuration file gives the options as "name = value" lines; the command line wins over it.
TEST(ServiceOptions, TheLimitsOfOpenRegistration) {
  const auto parse = [](const QStringList &arguments) {
    return parseOptions(QStringList{"dashboard-service", "--data", "/tmp/p"} + arguments)
        .newCompanies;
  };
  EXPECT_EQ(parse({}).perAddress, 10);
  EXPECT_EQ(parse({}).inAll, 100);
  const RegistrationLimits given =
      parse({"--cadastros-por-endereco", "3", "--cadastros-por-hora", "0"});
  EXPECT_EQ(given.perAddress, 3);
  EXPECT_EQ(given.inAll, 0);
  for (const char *bad : {"-1", "dez", "", "1e3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse({"--cadastros-por-hora", bad}), UsageError);
  }
}

TEST(ServiceOptions, AConfigurationFileGivesOptionsTheCommandLineOverrides) {
  QTemporaryDir dir;
  const QString config = dir.filePath("painel.conf");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# comentário\n\ndata = /var/lib/painel\nlisten = 127.0.0.2\nhttp-port = 8080\n"
             "registro = aprovado\n");
  file.close();
  const ServiceOptions fromFile = parseOptions({"dashboard-service", "--config", config});
  EXPECT_EQ(fromFile.dataFolder, "/var/lib/painel");
  EXPECT_EQ(fromFile.listen, QStringList{"127.0.0.2"});
  EXPECT_EQ(fromFile.httpPort, 8080);
  EXPECT_EQ(fromFile.registrationMode(), RegistrationMode::Approval);
  const ServiceOptions overridden = parseOptions(
      {"dashboard-service", "--http-port", "0", "--config", config, "--data", "/tmp/outra"});
  EXPECT_EQ(overridden.dataFolder, "/tmp/outra");
  EXPECT_EQ(overridden.httpPort, 0);
  EXPECT_FALSE(overridden.reusePort);
  QFile flag(dir.filePath("porta.conf"));
  ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
  flag.write("data = /x\nreuse-port = sim\n");
  flag.close();
  EXPECT_TRUE(parseOptions({"dashboard-service", "--config", flag.fileName()}).reusePort);

  struct Case {
    const char *what;
    QByteArray text;
  };
  const Case refused[] = {
      {"an unknown option", "data = /x\nsenha = 123\n"},
      {"a line without a value", "data /x\n"},
      {"a flag neither sim nor não", "data = /x\nreuse-port = talvez\n"},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.what);
    QFile bad(dir.filePath("ruim.conf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(c.text);
    bad.close();
    EXPECT_THROW(parseOptions({"dashboard-service", "--config", bad.fileName()}), UsageError);
  }
  EXPECT_THROW(parseOptions({"dashboard-service", "--config", dir.filePath("nenhum")}), UsageError);
}

} // namespace
} // namespace pontelo::service

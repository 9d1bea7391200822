// The files the service reads at its start: secrets others may read are refused, every file it
// cannot use is named with the system's reason and the option that gives it, and the operator's
// command takes no e-mail with control characters.
#include "service_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

const QString kService = QStringLiteral(PONTELO_BUILD_DIR "/service/dashboard-service");
constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kGroup = kPrivate | QFileDevice::ReadGroup;
constexpr auto kEveryone = kGroup | QFileDevice::ReadOther;

struct Started {
  int exitCode = -1;
  QByteArray output; // standard output and error together
  bool listened = false;
};

// The service or its command with these arguments; a service that opens its HTTPS listener is
// stopped.
Started run(const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(kService, arguments);
  Started result;
  if (!process.waitForStarted(10000))
    return result;
  while (process.state() == QProcess::Running && !result.output.contains("https://127.0.0.1:")) {
    process.waitForReadyRead(500);
    result.output += process.readAll();
  }
  if (process.state() == QProcess::Running) {
    result.listened = true;
    process.terminate();
  }
  process.waitForFinished(10000);
  result.output += process.readAll();
  result.exitCode = process.exitCode();
  return result;
}

class StartFiles : public testing::Test {
protected:
  void SetUp() override {
    const int made = QProcess::execute(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", certificate});
    ASSERT_EQ(made, 0) << "openssl could not make a key";
  }

  QString file(const QString &name, const QByteArray &text, QFileDevice::Permissions mode) {
    const QString path = folder.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    QFile::setPermissions(path, mode);
    return path;
  }

  QStringList service(const QString &keyFile) const {
    return {"--data",       folder.filePath("dados"),
            "--listen",     "127.0.0.1",
            "--http-port",  "0",
            "--https-port", "0",
            "--cert",       certificate,
            "--key",        keyFile};
  }

  QTemporaryDir folder;
  QString key = folder.filePath("servidor.key");
  QString certificate = folder.filePath("servidor.pem");
};

// The TLS key and the store's password file: refused when others may read them, directly or
// through a link, with the file, its mode and the command that fixes it; the package's files,
// readable by their group, are used.
TEST_F(StartFiles, SecretsOthersMayReadAreRefused) {
  const QByteArray keyText = [this] {
    QFile in(key);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }();
  const QString openKey = file("aberta.key", keyText, kEveryone);
  const QString groupKey = file("grupo.key", keyText, kGroup);
  const QString linkedKey = folder.filePath("ligada.key");
  ASSERT_TRUE(QFile::link(openKey, linkedKey));
  struct Case {
    const char *what;
    QString keyFile;
    bool starts;
  };
  const std::vector<Case> cases{
      {"a key of its owner", key, true},
      {"a key its group may read", groupKey, true},
      {"a key anyone may read", openKey, false},
      {"a link to a key anyone may read", linkedKey, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Started started = run(service(c.keyFile));
    EXPECT_EQ(started.listened, c.starts) << started.output.data();
    if (c.starts)
      continue;
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_TRUE(started.output.contains(c.keyFile.toUtf8())) << started.output.data();
    EXPECT_TRUE(started.output.contains("--key")) << started.output.data();
    EXPECT_TRUE(started.output.contains("0644")) << started.output.data();
    EXPECT_TRUE(started.output.contains("chmod o-rwx " + openKey.toUtf8()))
        << started.output.data();
  }

  const QString openPassword = file("senha-aberta", "segredo\n", kEveryone);
  const QString linkedPassword = folder.filePath("senha-ligada");
  ASSERT_TRUE(QFile::link(openPassword, linkedPassword));
  const QString groupPassword = file("senha-grupo", "segredo\n", kGroup);
  const auto parse = [](const QString &passwordFile) {
    return service::parseOptions({"dashboard-service", "--data", "/tmp/painel", "--store",
                                  "mariadb://painel@127.0.0.1/painel", "--store-password-file",
                                  passwordFile});
  };
  EXPECT_EQ(parse(groupPassword).store.password, "segredo");
  for (const QString &refused : {openPassword, linkedPassword}) {
    SCOPED_TRACE(refused.toStdString());
    try {
      parse(refused);
      ADD_FAILURE() << "used";
    } catch (const Error &e) {
      EXPECT_TRUE(e.message().contains(refused)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(u"--store-password-file")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(u"0644")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(u"chmod o-rwx")) << e.message().toStdString();
    }
  }
}

// A file the service cannot read at its start is named with the system's reason and the option
// that gives it, in one form for all.
TEST_F(StartFiles, AFileThatCannotBeUsedIsNamedWithItsReasonAndOption) {
  const QString missing = folder.filePath("nenhum");
  struct Case {
    const char *what;
    QStringList arguments;
    const char *option;
  };
  const std::vector<Case> cases{
      {"the certificate",
       {"--data", folder.filePath("dados"), "--listen", "127.0.0.1", "--http-port", "0",
        "--https-port", "0", "--cert", missing, "--key", key},
       "--cert"},
      {"the key",
       {"--data", folder.filePath("dados"), "--listen", "127.0.0.1", "--http-port", "0",
        "--https-port", "0", "--cert", certificate, "--key", missing},
       "--key"},
      {"the store's password",
       {"--data", folder.filePath("dados"), "--store", "mariadb://painel@127.0.0.1/painel",
        "--store-password-file", missing},
       "--store-password-file"},
      {"the configuration", {"--config", missing}, "--config"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Started started = run(c.arguments);
    EXPECT_FALSE(started.listened);
    EXPECT_NE(started.exitCode, 0);
    const QByteArray named = missing.toUtf8() + ": No such file or directory. Confira o arquivo";
    EXPECT_TRUE(started.output.contains(named)) << started.output.data();
    EXPECT_TRUE(started.output.contains(QByteArray("indique outro com ") + c.option + '.'))
        << started.output.data();
  }
}

// "empresa adicionar" approves no address holding a line break or an escape, and prints it
// escaped.
TEST_F(StartFiles, TheOperatorsCommandRefusesControlCharacters) {
  ASSERT_TRUE(QDir().mkpath(folder.filePath("dados")));
  for (const QString &email :
       {QStringLiteral("dono@padaria.example\n"), QStringLiteral("dono@padaria.example\nforjada"),
        QStringLiteral("do\x1b[31mno@padaria.example")}) {
    SCOPED_TRACE(email.toStdString());
    const Started approved =
        run({"empresa", "adicionar", email, "--data", folder.filePath("dados")});
    EXPECT_EQ(approved.exitCode, 2);
    EXPECT_FALSE(approved.output.contains("Empresa aprovada")) << approved.output.data();
    EXPECT_TRUE(approved.output.contains("e-mail inválido: dono") ||
                approved.output.contains("e-mail inválido: do\\x1b"))
        << approved.output.data();
    EXPECT_FALSE(approved.output.contains('\x1b'));
  }
  EXPECT_EQ(
      run({"empresa", "adicionar", "dono@padaria.example", "--data", folder.filePath("dados")})
          .exitCode,
      0);
}

} // namespace
} // namespace pontelo::test

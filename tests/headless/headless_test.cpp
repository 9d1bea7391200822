#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// The real program, copied with its defaults file into a folder of its own, since it reads its
// settings beside the executable.
class HeadlessProgram : public ::testing::Test {
protected:
  void SetUp() override {
    service_ = qEnvironmentVariable("PONTELO_TEST_SERVICE_HTTP");
    if (service_.isEmpty()) {
      if (qEnvironmentVariable("PONTELO_REQUIRE_SERVICES") == QStringLiteral("1"))
        FAIL() << "PONTELO_TEST_SERVICE_HTTP is not set";
      GTEST_SKIP() << "no dashboard service";
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(PONTELO_BUILD_DIR "/pontelo"), path("pontelo")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                            path("pontelo-defaults.ini")));
    runScript({"create", path("demo.fdb")});
    runScript({"--build", QStringLiteral(PONTELO_BUILD_DIR), "fill", path("demo.fdb"), "small"});
    write("Banco.ini", "[BD]\nPath=" + path("demo.fdb").toUtf8() + "\n");
    write("app.ini", "[config]\nemail=headless@teste.example\ntempo=1\napi=" + service_.toUtf8() +
                         "/app.php\nSincVendas=1\nSincNFe=1\n");
  }

  QString path(const QString &name) const { return dir_.filePath(name); }

  void write(const QString &name, const QByteArray &content) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  void runScript(const QStringList &arguments) {
    QProcess script;
    script.start(QStringLiteral(PONTELO_SOURCE_DIR "/scripts/local-db.sh"), arguments);
    ASSERT_TRUE(script.waitForFinished(300000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  }

  void start(QProcess &program, const QString &mode) {
    program.setWorkingDirectory(dir_.path());
    program.start(path("pontelo"), {mode});
    ASSERT_TRUE(program.waitForStarted());
  }

  QTemporaryDir dir_;
  QString service_;
};

TEST_F(HeadlessProgram, OnceSyncsTheDemoDatabaseWithTheService) {
  QProcess program;
  start(program, QStringLiteral("--once"));
  ASSERT_TRUE(program.waitForFinished(300000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("Sincronização foi feita com sucesso.\n")))
      << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("Falha"))) << out.toStdString();
}

TEST_F(HeadlessProgram, OnceFailsWhenTheServiceRefuses) {
  write("app.ini", "[config]\nemail=x@teste.example\napi=" + service_.toUtf8() + "/nada.php\n");
  QProcess program;
  start(program, QStringLiteral("--once"));
  ASSERT_TRUE(program.waitForFinished(300000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitCode(), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Falha ao atualizar JSON - "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Erro ao enviar os dados.\n"))) << out.toStdString();
}

TEST_F(HeadlessProgram, ServiceEndsCleanlyOnTerminationSignals) {
  for (const int signal : {SIGTERM, SIGINT}) {
    QProcess program;
    start(program, QStringLiteral("--service"));
    ASSERT_FALSE(program.waitForFinished(2000)) << "the service ended by itself";
    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }
}

} // namespace
} // namespace pontelo

// The health of the cycles as a monitoring system sees it: runs of the real program, each a
// process of its own, and "--status" read between them.
#include "service_test.h"
#include "support/program_folder.h"

#include <QFile>

namespace pontelo::test {
namespace {

class StatusProgram : public ServiceTest {
protected:
  void SetUp() override {
    ServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(registered(QStringLiteral("saude@teste.example")));
    folder_.useNewDatabase(QStringLiteral("loja.fdb"));
  }

  // Runs the program with one argument to its end: its exit status and its output.
  std::pair<int, QString> run(const QString &argument) {
    QProcess program;
    folder_.start(program, {argument});
    EXPECT_TRUE(program.waitForFinished(120000));
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput())};
  }

  QString once(const QString &api) {
    folder_.write("app.ini", "[config]\nemail=saude@teste.example\napi=" + api.toUtf8() + "\n");
    return run(QStringLiteral("--once")).second;
  }

  ProgramFolder folder_;
};

TEST_F(StatusProgram, FollowsAStreakOfFailuresAndItsEnd) {
  auto [code, out] = run(QStringLiteral("--status"));
  EXPECT_EQ(code, 3) << out.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("DESCONHECIDO: "))) << out.toStdString();

  // The service answers "0" twice, and is then gone.
  const QString refused = testPath(http(), newToken(), QStringLiteral("corpo=0"));
  const QString gone = QStringLiteral("http://127.0.0.1:1/app.php");
  EXPECT_FALSE(once(refused).contains(QStringLiteral("Falha")));
  std::tie(code, out) = run(QStringLiteral("--status"));
  EXPECT_EQ(code, 1) << out.toStdString();
  once(refused);
  const QString third = once(gone);
  EXPECT_TRUE(third.contains(QStringLiteral("Sincronização falhando desde ")))
      << third.toStdString();
  EXPECT_FALSE(once(gone).contains(QStringLiteral("Sincronização falhando desde ")));
  std::tie(code, out) = run(QStringLiteral("--status"));
  EXPECT_EQ(code, 2) << out.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("CRÍTICO: 4 falha(s) seguida(s) desde ")))
      << out.toStdString();
  // The latest failure's cause: the service is gone, and api= is what to check.
  EXPECT_TRUE(out.section(u'\n', 0, 0)
                  .contains(QStringLiteral(
                                ": Não foi possível enviar ao serviço: confira api= do app.ini (") +
                            gone))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Log: ") + folder_.path("state/pontelo/pontelo.log")))
      << out.toStdString();

  const QString back = once(http() + QStringLiteral("/app.php"));
  EXPECT_TRUE(back.contains(QStringLiteral("Sincronização restabelecida"))) << back.toStdString();
  std::tie(code, out) = run(QStringLiteral("--status"));
  EXPECT_EQ(code, 0) << out.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("OK: "))) << out.toStdString();

  QFile log(folder_.path("state/pontelo/pontelo.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(logged.contains(QStringLiteral(" Sincronização foi feita com sucesso.\n")));
  EXPECT_TRUE(logged.contains(QStringLiteral(" Sincronização restabelecida\n")));
}

// Mirror jobs that all fail while the document goes out: the cycle is degraded, and both "--once"
// and "--status" say so instead of reporting success.
TEST_F(StatusProgram, ACycleWhoseJobsFailedIsAWarning) {
  folder_.write("app.ini", "[config]\nemail=saude@teste.example\nVendasApp=1\napi=" +
                               http().toUtf8() + "/app.php\n");
  const auto [code, out] = run(QStringLiteral("--once"));
  EXPECT_EQ(code, 3) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Sincronização foi feita com sucesso.")))
      << out.toStdString();
  const auto [statusCode, status] = run(QStringLiteral("--status"));
  EXPECT_EQ(statusCode, 1) << status.toStdString();
  EXPECT_TRUE(status.startsWith(QStringLiteral("ALERTA: a última sincronização, em ")))
      << status.toStdString();
  EXPECT_TRUE(
      status.section(u'\n', 0, 0)
          .contains(QStringLiteral(
              "enviou o documento, mas uma tarefa falhou: Erro na sicronização de Vendas.")))
      << status.toStdString();
}

// A status the cycles can no longer replace keeps its old outcome: monitoring is told it cannot
// trust it, and why.
TEST_F(StatusProgram, AStatusThatCannotBeWrittenIsUnknown) {
  once(http() + QStringLiteral("/app.php"));
  const QString status = folder_.path("state/pontelo/status.json");
  ASSERT_TRUE(QFile::setPermissions(status, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  once(QStringLiteral("http://127.0.0.1:1/app.php"));
  const auto [code, out] = run(QStringLiteral("--status"));
  EXPECT_EQ(code, 3) << out.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("DESCONHECIDO: o arquivo de estado ") + status))
      << out.toStdString();
}

// A log folder that cannot take the log leaves the cycle as it would be without it.
TEST_F(StatusProgram, ALogThatCannotBeWrittenLeavesCyclesSucceeding) {
  folder_.write("state", "um arquivo onde a pasta deveria estar");
  const QString out = once(http() + QStringLiteral("/app.php"));
  EXPECT_TRUE(out.startsWith(QStringLiteral("Sincronização foi feita com sucesso.\n")))
      << out.toStdString();
}

} // namespace
} // namespace pontelo::test

// The program as a shop runs it, under the faults it must survive: each case starts the real
// executable in a folder of its own and looks at its exit, its log lines and what reached the
// dashboard service.
#include "service_test.h"
#include "support/loopback_listener.h"
#include "support/program_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QThread>
#include <csignal>

namespace pontelo::test {
namespace {

// A signal must end every mode within this, whatever is on screen or in flight.
constexpr int kEndLimit = 2000;

class ProgramFaults : public ServiceTest {
protected:
  void SetUp() override {
    ServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(registered(QStringLiteral("falhas@teste.example")));
    folder_.useNewDatabase(QStringLiteral("loja.fdb"));
  }

  void writeSettings(const QString &api, const QByteArray &more = {}) {
    folder_.write("app.ini", "[config]\nemail=falhas@teste.example\ntempo=1\napi=" + api.toUtf8() +
                                 "\n" + more);
  }

  // Runs the program to its end; its standard output.
  QString run(const QStringList &arguments, int expectedStatus) {
    QProcess program;
    folder_.start(program, arguments);
    EXPECT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(program.exitCode(), expectedStatus) << out.toStdString();
    return out;
  }

  // Sends the signal and waits for the program to end; how long that took.
  static qint64 endWith(QProcess &program, int signal) {
    QElapsedTimer took;
    took.start();
    ::kill(pid_t(program.processId()), signal);
    if (!program.waitForFinished(10000)) {
      program.kill();
      program.waitForFinished();
    }
    return took.elapsed();
  }

  ProgramFolder folder_;
};

TEST_F(ProgramFaults, ADocumentThatCannotBeBuiltIsNotPosted) {
  // A table of the figures is gone: the document fails half-way.
  const LoopbackListener service(LoopbackListener::Behaviour::Silent);
  writeSettings(QStringLiteral("http://127.0.0.1:%1/app.php").arg(service.port()));
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), folder_.path("loja.fdb")});
  isql.write("DROP TABLE caixa;\nCOMMIT;\n");
  isql.closeWriteChannel();
  ASSERT_TRUE(isql.waitForFinished(60000));
  ASSERT_TRUE(isql.readAllStandardError().trimmed().isEmpty());

  const QString out = run({QStringLiteral("--once")}, 1);
  EXPECT_TRUE(out.contains(QStringLiteral("Falha ao Criar JSON - "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Erro ao enviar os dados."))) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("sucesso"))) << out.toStdString();
  EXPECT_EQ(service.accepted(), 0) << "an empty document was posted";
}

// Without a window the stock conflict is a log line: the stock job is skipped, the document goes
// out, and app.ini keeps automatic synchronisation and both boxes as they were.
TEST_F(ProgramFaults, TheStockConflictWithoutAWindowLeavesTheSettingsAlone) {
  writeSettings(http() + QStringLiteral("/app.php"), "ligado=S\nEstoque_UND=1\nEstoque_GERAL=1\n");
  const QByteArray before = [&] {
    QFile file(folder_.path("app.ini"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  const QString out = run({QStringLiteral("--once")}, 0);
  EXPECT_TRUE(out.contains(QStringLiteral("Não é permitido selecionar ambos os estoques ao mesmo "
                                          "tempo.")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Sincronização foi feita com sucesso.")))
      << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("produtos"))) << out.toStdString();
  QFile file(folder_.path("app.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

// The service would file the document where no page shows it and still answer "1".
TEST_F(ProgramFaults, AMissingEmailIsAFailureBeforeAnythingIsPosted) {
  const LoopbackListener service(LoopbackListener::Behaviour::Silent);
  const QByteArray api =
      QStringLiteral("api=http://127.0.0.1:%1/app.php\n").arg(service.port()).toUtf8();
  for (const QByteArray &settings : {"[config]\nemail=\n" + api, "[config]\n" + api,
                                     "[config]\nemial=loja@teste.example\n" + api}) {
    SCOPED_TRACE(settings.toStdString());
    folder_.write("app.ini", settings);
    const QString out = run({QStringLiteral("--once")}, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("O e-mail da empresa está vazio: preencha a chave "
                                            "\"email\" do app.ini")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("sucesso"))) << out.toStdString();
  }
  EXPECT_EQ(service.accepted(), 0) << "a document was posted";
}

// Cron and many services run without a UTF-8 locale; the database path reaches the client the
// same, whether Banco.ini holds it in UTF-8 or in the Windows code page.
TEST_F(ProgramFaults, AnAccentedDatabasePathOpensWithoutAUtf8Locale) {
  ASSERT_TRUE(QDir().mkpath(folder_.path("café")));
  folder_.createDatabase(QStringLiteral("café/loja.fdb"));
  const QString database = folder_.path("café/loja.fdb");
  QStringEncoder windows1252("Windows-1252");
  ASSERT_TRUE(windows1252.isValid());
  QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"})
    plain.remove(QLatin1String(name));
  plain.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  writeSettings(http() + QStringLiteral("/app.php"));
  for (const QByteArray &path : {database.toUtf8(), QByteArray(windows1252(database))}) {
    SCOPED_TRACE(path.toStdString());
    folder_.write("Banco.ini", "[BD]\r\nPath=" + path + "\r\n");
    QProcess program;
    folder_.start(program, {QStringLiteral("--once")}, plain);
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Falha ao conectar Banco Local")))
        << out.toStdString();
  }
}

TEST_F(ProgramFaults, AnAnswerThatNeverEndsIsCutOff) {
  const LoopbackListener endless(LoopbackListener::Behaviour::EndlessAnswer);
  writeSettings(QStringLiteral("http://127.0.0.1:%1/app.php").arg(endless.port()));
  QElapsedTimer took;
  took.start();
  const QString out = run({QStringLiteral("--once")}, 1);
  EXPECT_LT(took.elapsed(), 30000) << "the answer was read until the time-out";
  EXPECT_TRUE(out.contains(QStringLiteral("Falha ao atualizar JSON - "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("passou de 4096 bytes"))) << out.toStdString();
}

TEST_F(ProgramFaults, DefaultsFileMissingOrIncompleteStopsTheStart) {
  const struct {
    const char *name;
    QByteArray contents; // empty: no file at all
    QString named;
  } cases[] = {
      {"missing", {}, QStringLiteral("pontelo-defaults.ini não encontrado")},
      {"no unlock code",
       "[defaults]\nFirebirdPassword=x\nPanelPassword=1\nCipherKey=k\n"
       "DashboardAddress=a\nRegistrationAddress=b\n",
       QStringLiteral("falta a chave UnlockCode")},
  };
  writeSettings(http() + QStringLiteral("/app.php"));
  for (const auto &c : cases) {
    QFile::remove(folder_.path("pontelo-defaults.ini"));
    if (!c.contents.isEmpty())
      folder_.write("pontelo-defaults.ini", c.contents);
    for (const char *mode : {"--once", "--service"}) {
      const QString out = run({QLatin1String(mode)}, 1);
      EXPECT_TRUE(out.contains(c.named)) << c.name << " " << mode << "\n" << out.toStdString();
      EXPECT_TRUE(out.contains(folder_.path("pontelo-defaults.ini"))) << out.toStdString();
    }
  }
}

// The service's timer holds 35791 minutes at most; beyond that the start says so instead of
// ticking at a wrong interval or never.
TEST_F(ProgramFaults, ServiceIntervalsBeyondTheTimerAreRefused) {
  for (const char *tempo : {"35792", "71583", "99999999999"}) {
    folder_.write("app.ini", "[config]\ntempo=" + QByteArray(tempo) + "\napi=" + http().toUtf8() +
                                 "/app.php\n");
    const QString out = run({QStringLiteral("--service")}, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("maior que o máximo de 35791 minutos")))
        << tempo << "\n"
        << out.toStdString();
  }
  folder_.write("app.ini", "[config]\ntempo=35791\napi=" + http().toUtf8() + "/app.php\n");
  QProcess program;
  folder_.start(program, {QStringLiteral("--service")});
  ASSERT_FALSE(program.waitForFinished(2000)) << program.readAllStandardOutput().toStdString();
  EXPECT_LT(endWith(program, SIGTERM), kEndLimit);
  EXPECT_EQ(program.exitCode(), 0);
}

// A database server that takes the connection and never answers, and a service that never
// answers the post: a termination signal still ends the run within the limit, with the status of
// a run that was cut short.
TEST_F(ProgramFaults, SignalsEndARunStuckOnASilentPeer) {
  const LoopbackListener silent(LoopbackListener::Behaviour::Silent);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    folder_.write("Banco.ini", QStringLiteral("[BD]\nIP=127.0.0.1\nPORT=%1\nPath=/loja.fdb\n")
                                   .arg(silent.port())
                                   .toUtf8());
    writeSettings(http() + QStringLiteral("/app.php"));
    QProcess program;
    folder_.start(program, {QStringLiteral("--once")});
    ASSERT_FALSE(program.waitForFinished(1000));
    EXPECT_LT(endWith(program, signal), kEndLimit) << "database connect, signal " << signal;
    EXPECT_EQ(program.exitCode(), 128 + signal);
  }

  folder_.write("Banco.ini", "[BD]\nPath=" + folder_.path("loja.fdb").toUtf8() + "\n");
  writeSettings(QStringLiteral("http://127.0.0.1:%1/app.php").arg(silent.port()));
  const int before = silent.accepted();
  QProcess program;
  folder_.start(program, {QStringLiteral("--once")});
  const QDeadlineTimer deadline(60000);
  while (silent.accepted() == before && !deadline.hasExpired())
    QThread::msleep(20);
  ASSERT_GT(silent.accepted(), before) << "the program never posted";
  EXPECT_LT(endWith(program, SIGTERM), kEndLimit) << "post";
  EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
}

// The window's start-up box for a database that cannot be opened runs a loop of its own.
TEST_F(ProgramFaults, ASignalEndsTheWindowWithAMessageBoxOpen) {
  folder_.write("Banco.ini", "[BD]\nPath=" + folder_.path("nao-existe.fdb").toUtf8() + "\n");
  writeSettings(http() + QStringLiteral("/app.php"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess program;
  folder_.start(program, {}, environment);
  ASSERT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
  EXPECT_LT(endWith(program, SIGTERM), kEndLimit);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

} // namespace
} // namespace pontelo::test

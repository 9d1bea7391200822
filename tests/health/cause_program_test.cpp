// What the person at the till reads of a failed cycle besides the log: "--once" says the cause on
// standard error and "--status" names it, while the log keeps its own lines. Runs of the real
// program, each a process of its own.
#include "service_test.h"
#include "support/program_folder.h"
#include "sync/failure_cause.h"

#include <QFile>
#include <QRegularExpression>

namespace pontelo::test {
namespace {

// Both the app.ini that the runs read and the expected causes are built from this one address, so
// the two sides of each comparison agree.
const QString kEmail = QStringLiteral("causa@teste.example");

// The two output streams stay apart because the tests check which of them carries the cause.
struct ProgramRun {
  int code = 0;
  QString out;
  QString err;
};

// GoogleTest builds a new fixture for each test, so a failure streak is shared by the runs within
// one test but not between tests.
class CauseProgram : public ServiceTest {
protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there has
    // to be checked before the database is made.
    if (IsSkipped() || HasFatalFailure())
      return;
    folder_.useNewDatabase(QStringLiteral("loja.fdb"));
  }

  ProgramRun run(const QString &argument,
                 QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    QProcess program;
    folder_.start(program, {argument}, environment);
    // A run still going after two minutes fails the test here, but execution continues and the
    // result is built from whatever was read.
    EXPECT_TRUE(program.waitForFinished(120000));
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
  }

  // Rewrites app.ini before each run, so consecutive calls can point the program at different
  // addresses within the same streak.
  ProgramRun once(const QString &api) {
    folder_.write("app.ini", "[config]\nemail=" + kEmail.toUtf8() + "\napi=" + api.toUtf8() + "\n");
    return run(QStringLiteral("--once"));
  }

  // Starts a new process on each call, and keeps only the first line of what it prints.
  QString statusLine() { return run(QStringLiteral("--status")).out.section(u'\n', 0, 0); }

  // A streak begins afresh.
  void forgetStatus() { QFile::remove(folder_.path("state/pontelo/status.json")); }

  // Must be given the same address that went into app.ini, since the expected wording is derived
  // from it.
  static PostedTo postedTo(const QString &api) {
    return {.address = api, .setting = QStringLiteral("api"), .email = kEmail, .keyAcceptedBy = {}};
  }

  ProgramFolder folder_;
};

// The manual cycle's own log entry, and nothing else.
const QRegularExpression kFailedEntry(QStringLiteral(
    "^Erro ao enviar os dados\\.\\n\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d\\n\\n$"));

TEST_F(CauseProgram, EachReasonOfTheServiceIsSaidAndTheLogKeepsItsEntry) {
  const char *const reasons[] = {
      "email-desconhecido", "chave-ausente", "chave-recusada", "documento-recusado",
      "nao-aprovado",       "codigo-errado", "limite",         "banco-indisponivel"};
  for (const char *reason : reasons) {
    SCOPED_TRACE(reason);
    // Without this the second reason would be reported as 2 failures and the check for "1
    // falha(s)" below would fail.
    forgetStatus();
    const QString api =
        testPath(http(), newToken(), QStringLiteral("corpo=0&motivo=") + QLatin1String(reason));
    const QString cause = refusalCause(QLatin1String(reason), postedTo(api));
    const ProgramRun r = once(api);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(kFailedEntry.match(r.out).hasMatch()) << r.out.toStdString();
    // Equality, not a prefix: standard error holds the cause, one line break and nothing more.
    EXPECT_EQ(r.err, cause + u'\n');
    EXPECT_TRUE(statusLine().startsWith(QStringLiteral("ALERTA: 1 falha(s) seguida(s) desde ")));
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral(": ") + cause)) << statusLine().toStdString();
  }

  // A peer that gives no reason: everything as it always was.
  forgetStatus();
  // With no motivo in the query, standard error stays empty and the status falls back to the
  // general message.
  const ProgramRun r = once(testPath(http(), newToken(), QStringLiteral("corpo=0")));
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(kFailedEntry.match(r.out).hasMatch()) << r.out.toStdString();
  EXPECT_EQ(r.err, QString());
  EXPECT_TRUE(statusLine().endsWith(QStringLiteral(": Erro ao enviar os dados.")))
      << statusLine().toStdString();
}

// Three failures with three causes: the alert and the status name the latest one.
TEST_F(CauseProgram, AStreakWhoseCauseChangesNamesTheCurrentOne) {
  // Declared outside the loop because the expected cause needs the address of the last run.
  QString api;
  // The status is not forgotten between these runs, so they add up to the 3 failures expected
  // below.
  for (const char *reason : {"email-desconhecido", "limite", "banco-indisponivel"}) {
    api = testPath(http(), newToken(), QStringLiteral("corpo=0&motivo=") + QLatin1String(reason));
    once(api);
  }
  const QString cause = refusalCause(QStringLiteral("banco-indisponivel"), postedTo(api));
  const QString status = statusLine();
  EXPECT_TRUE(status.startsWith(QStringLiteral("CRÍTICO: 3 falha(s) seguida(s) desde ")));
  EXPECT_TRUE(status.endsWith(QStringLiteral(": ") + cause)) << status.toStdString();
  QFile log(folder_.path("state/pontelo/pontelo.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  const qsizetype alert = logged.indexOf(QStringLiteral("Sincronização falhando desde "));
  // indexOf gives -1 when the alert is absent.
  ASSERT_GE(alert, 0) << logged.toStdString();
  // The log ends in a line break, so field -1 is empty and -2 is the last full line: "a\nb\n"
  // gives "b".
  EXPECT_TRUE(logged.section(u'\n', -2, -2).endsWith(cause)) << logged.toStdString();
  // The streak began with email-desconhecido, yet this wording must not appear anywhere in the
  // log.
  EXPECT_EQ(logged.count(QStringLiteral("não conhece o e-mail")), 0) << logged.toStdString();
}

// The libraries' own texts come with the file and key to check.
TEST_F(CauseProgram, LibraryFailuresNameTheSettingToCheck) {
  const QString moved = folder_.path("movido/LOJA.FDB");
  folder_.write("Banco.ini", "[BD]\nPath=" + moved.toUtf8() + "\n");
  ProgramRun r = once(http() + QStringLiteral("/app.php"));
  EXPECT_EQ(r.code, 1);
  // Only the start is compared, because the library's own text follows "Detalhe: ".
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("Não foi possível usar o banco local: confira Path= "
                                              "do %1 (%2). Detalhe: ")
                                   .arg(folder_.path("Banco.ini"), moved)))
      << r.err.toStdString();
  // The hint about the setting belongs to standard error and must not leak into standard output.
  EXPECT_FALSE(r.out.contains(QStringLiteral("confira Path="))) << r.out.toStdString();

  // Points back to the database made in SetUp, so that the next cycle gets as far as sending.
  folder_.write("Banco.ini", "[BD]\nPath=" + folder_.path("loja.fdb").toUtf8() + "\n");
  // Nothing is expected to listen on port 1 of the local machine, so the connection fails.
  const QString gone = QStringLiteral("http://127.0.0.1:1/app.php");
  r = once(gone);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.startsWith(
      QStringLiteral("Não foi possível enviar ao serviço: confira api= do app.ini (%1). Detalhe: "
                     "Falha na comunicação com o serviço: ")
          .arg(gone)))
      << r.err.toStdString();
  // Trimming drops the final line break; the status has to repeat the whole message, library
  // detail included.
  EXPECT_TRUE(statusLine().endsWith(r.err.trimmed())) << statusLine().toStdString();
}

// A process started without a locale (services, cron) writes its dates as a shop in Brazil reads
// them; a locale it names keeps its own short date.
TEST_F(CauseProgram, DatesWithoutALocaleAreBrazilian) {
  // These cycles are meant to succeed, unlike those of the other tests, so the address must be
  // registered first.
  ASSERT_TRUE(registered(kEmail));
  folder_.write("app.ini",
                "[config]\nemail=" + kEmail.toUtf8() + "\napi=" + http().toUtf8() + "/app.php\n");
  const struct {
    const char *locale;
    QString stamp;
  } cases[] = {
      {"C", QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d$")},
      {"POSIX", QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d$")},
      {"de_DE.UTF-8", QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d - \\d\\d:\\d\\d:\\d\\d$")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and LC_TIME, but LANGUAGE is read separately; clearing all four keeps
    // the caller's settings from mixing with the case's locale.
    for (const char *name : {"LANG", "LC_ALL", "LC_TIME", "LANGUAGE"})
      environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(c.locale));
    const ProgramRun r = run(QStringLiteral("--once"), environment);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    // Field 1 is the second line of the output, where the date stands below the message.
    EXPECT_TRUE(QRegularExpression(c.stamp).match(r.out.section(u'\n', 1, 1)).hasMatch())
        << r.out.toStdString();
  }
}

} // namespace
} // namespace pontelo::test

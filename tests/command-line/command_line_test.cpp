/*
 * Runs the built programs as child processes and checks them as a user meets them: exit code,
 * output streams and manual pages. The programs come from PONTELO_BUILD_DIR and the pages from
 * PONTELO_SOURCE_DIR, so the build must be done first, and the page tests need the man command.
 * Those tests take the options from the --help output itself and look for each in the rendered
 * page, so a new option without an entry fails with no change here.
 */
#include "version.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace pontelo::test {
namespace {

// firstLine is matched as a prefix, so "dashboard-service" accepts whatever version follows it.
// exitStatus is compared with QProcess::exitCode(), not with its exitStatus().
struct Case {
  const char *program; // in the build folder
  QStringList arguments;
  int exitStatus;
  QString firstLine; // of standard output, or of standard error when standard output is empty
};

// No display, no session bus or runtime folder, an empty home: what cron or a fresh terminal
// over SSH gives.
QProcessEnvironment bareEnvironment(const QString &home) {
  // Starts empty instead of from the system's environment, so a DISPLAY or session bus of the
  // machine running the tests cannot leak in. With LANG=C the accented Portuguese messages must
  // still come out as UTF-8.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  return environment;
}

TEST(CommandLine, BothProgramsAnswerHelpVersionAndMistakesWithoutADisplay) {
  const QString usage = QStringLiteral("uso: pontelo [--once | --service | --status]");
  const QString version = QStringLiteral("pontelo " PONTELO_VERSION_TEXT);
  // A mistake exits with 2, but beside --status with 3: monitoring reads 2 as critical and 3 as
  // unknown, and a mistyped check says nothing of the cycles' health.
  const std::vector<Case> cases{
      {"pontelo", {"--help"}, 0, usage},
      {"pontelo", {"-h"}, 0, usage},
      {"pontelo", {"--version"}, 0, version},
      {"pontelo", {"--bogus"}, 2, "pontelo: opção desconhecida: --bogus"},
      {"pontelo", {"extra"}, 2, "pontelo: argumento inesperado: extra"},
      {"pontelo", {"--once", "--service"}, 2, "pontelo: escolha um só modo"},
      {"pontelo", {"-platform"}, 2, "pontelo: falta o valor de -platform"},
      {"pontelo", {"--status", "--bogus"}, 3, "pontelo: opção desconhecida: --bogus"},
      {"pontelo", {"-platform", "offscreen", "--version"}, 0, version},
      {"service/dashboard-service", {"--help"}, 0, "uso: dashboard-service"},
      {"service/dashboard-service", {"--version"}, 0, "dashboard-service"},
      {"service/dashboard-service",
       {"--bogus"},
       2,
       "dashboard-service: opção desconhecida: --bogus"},
      {"service/dashboard-service", {"--data"}, 2, "dashboard-service: falta o valor de --data"},
      {"service/dashboard-service",
       {"--data", "/tmp", "--https-port", "8443"},
       2,
       "dashboard-service: --https-port pede --cert e --key."},
      {"service/dashboard-service",
       {"empresa", "adicionar"},
       2,
       "dashboard-service: o comando é: empresa adicionar EMAIL --data PASTA"},
  };
  const QTemporaryDir home;
  for (const Case &c : cases) {
    SCOPED_TRACE(QString(QLatin1String(c.program) + u' ' + c.arguments.join(u' ')).toStdString());
    QProcess program;
    program.setProcessEnvironment(bareEnvironment(home.path()));
    program.start(QStringLiteral(PONTELO_BUILD_DIR "/") + QLatin1String(c.program), c.arguments);
    // Also false when the program could not be started; the test stops there, as the checks below
    // would have nothing to look at.
    ASSERT_TRUE(program.waitForFinished(15000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(program.exitCode(), c.exitStatus) << out.toStdString() << err.toStdString();
    // Takes whichever stream has text; the branches below then require the other one to be empty,
    // so a message on the wrong stream still fails.
    const QString shown = out.isEmpty() ? err : out;
    EXPECT_TRUE(shown.startsWith(c.firstLine))
        << "first line: " << shown.section(u'\n', 0, 0).toStdString();
    if (c.exitStatus == 0) {
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    } else {
      // The mistake, then where the usage is: two lines, never the whole usage.
      const QString name = QFileInfo(QLatin1String(c.program)).fileName();
      // Skips the first line, checked above, and compares all the rest, final line feed included.
      // The name is the file's alone: "service/dashboard-service" must call itself
      // "dashboard-service".
      EXPECT_EQ(err.section(u'\n', 1),
                QStringLiteral("Use '%1 --help' para ver as opções.\n").arg(name))
          << err.toStdString();
      EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
  }
}

// Every option the usage names has its entry in the program's manual page.
TEST(CommandLine, ManualPagesDescribeEveryOptionOfTheUsage) {
  const std::vector<std::pair<const char *, const char *>> programs{
      {"pontelo", "packaging/pontelo.1"},
      {"service/dashboard-service", "packaging/dashboard-service.1"},
  };
  for (const auto &[program, page] : programs) {
    SCOPED_TRACE(page);
    QProcess usage;
    usage.start(QStringLiteral(PONTELO_BUILD_DIR "/") + QLatin1String(program),
                {QStringLiteral("--help")});
    ASSERT_TRUE(usage.waitForFinished(15000));
    QProcess manual;
    // One long line a paragraph: an option name is never broken at a hyphen.
    QProcessEnvironment wide = QProcessEnvironment::systemEnvironment();
    wide.insert(QStringLiteral("MANWIDTH"), QStringLiteral("1000"));
    manual.setProcessEnvironment(wide);
    // With -l man renders the page from the source tree, not one installed on the system.
    manual.start(
        QStringLiteral("man"),
        {QStringLiteral("-l"), QStringLiteral(PONTELO_SOURCE_DIR "/") + QLatin1String(page)});
    ASSERT_TRUE(manual.waitForFinished(15000));
    EXPECT_EQ(manual.exitCode(), 0) << manual.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(manual.readAllStandardOutput());
    // Takes long options whole, hyphens included, as in "--https-port". Short ones such as "-h"
    // and single-hyphen ones such as "-platform" do not match.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]+"));
    for (const QRegularExpressionMatch &m :
         option.globalMatch(QString::fromUtf8(usage.readAllStandardOutput())))
      EXPECT_TRUE(text.contains(m.captured())) << m.captured().toStdString();
  }
}

// At the widths of a terminal the pages break lines only between words: no Portuguese word cut by
// English hyphenation patterns ("reg-istro"), no option name cut at one of its hyphens.
TEST(CommandLine, ManualPagesKeepWordsAndOptionNamesWhole) {
  const std::vector<std::pair<const char *, const char *>> programs{
      {"pontelo", "packaging/pontelo.1"},
      {"service/dashboard-service", "packaging/dashboard-service.1"},
  };
  // Finds a line that ends in U+2010, the typographic hyphen, or in a plain hyphen right after a
  // word character. A dash standing alone after a space is no cut. MultilineOption makes $ match
  // at every line end instead of only at the end of the text.
  static const QRegularExpression cut(QStringLiteral("(\\x{2010}|\\w-)$"),
                                      QRegularExpression::MultilineOption);
  for (const auto &[program, page] : programs) {
    QProcess usage;
    usage.start(QStringLiteral(PONTELO_BUILD_DIR "/") + QLatin1String(program),
                {QStringLiteral("--help")});
    ASSERT_TRUE(usage.waitForFinished(15000));
    // Kept in a string because reading empties the process's buffer, and each width needs the
    // options again.
    const QString options = QString::fromUtf8(usage.readAllStandardOutput());
    for (const char *width : {"80", "60", "45"}) {
      SCOPED_TRACE(std::string(page) + " at " + width + " columns");
      QProcess manual;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("MANWIDTH"), QLatin1String(width));
      // A UTF-8 locale lets man write the U+2010 that the pattern looks for, and fits the decoding
      // below.
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
      manual.setProcessEnvironment(environment);
      manual.start(
          QStringLiteral("man"),
          {QStringLiteral("-l"), QStringLiteral(PONTELO_SOURCE_DIR "/") + QLatin1String(page)});
      ASSERT_TRUE(manual.waitForFinished(15000));
      ASSERT_EQ(manual.exitCode(), 0) << manual.readAllStandardError().toStdString();
      const QString text = QString::fromUtf8(manual.readAllStandardOutput());
      const QRegularExpressionMatch broken = cut.match(text);
      // The message cuts the text at the end of the match and keeps its last line, which is the
      // broken one. It is built only on a failure, when there is a match to cut at.
      EXPECT_FALSE(broken.hasMatch())
          << "a line ends in a cut word: "
          << text.left(broken.capturedEnd()).section(u'\n', -1).toStdString();
      static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]+"));
      // A name split over two lines is not found as one piece, so this also catches breaks the
      // pattern does not describe.
      for (const QRegularExpressionMatch &m : option.globalMatch(options))
        EXPECT_TRUE(text.contains(m.captured())) << m.captured().toStdString();
    }
  }
}

} // namespace
} // namespace pontelo::test

#include "common/error.h"
#include "platform/platform.h"
#include "platform/start_with_windows.h"
#include "support/qt_print.h"
#include "support/scoped_variable.h"
#include "support/test_files.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace pontelo {
namespace {

std::string text(const QString &s) {
  return s.toStdString();
}

// What a command prints, trimmed.
QString output(const QString &program, const QStringList &arguments) {
  // Waits without a time limit. A command that can't be started gives an empty string, and what it
  // writes to standard error is not part of the result.
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(-1);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Both arguments go in as they stand, so the caller supplies the quotes around exec; path takes
// none.
std::string autostartEntry(const std::string &exec, const std::string &path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pontelo\n"
         "Exec=" +
         exec + "\nPath=" + path +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n"
         "X-GNOME-Autostart-Delay=5\n"
         "X-KDE-autostart-after=panel\n"
         "X-KDE-autostart-phase=2\n"
         "X-MATE-Autostart-Delay=5\n";
}

TEST(LinuxStartWithSystem, RunBranchKeepsTheAutostartEntry) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const test::ScopedVariable config("XDG_CONFIG_HOME", home.path());
  const QString entry = home.filePath(QStringLiteral("autostart/pontelo.desktop"));
  const auto platform = createPlatform();
  // A product name starting with "Windows 10" would select the shortcut branch, and the steps
  // below would then test the wrong thing.
  ASSERT_NE(platform->productName().left(10), QStringLiteral("Windows 10"));

  struct Step {
    bool iniciar;
    QString exe;
    std::string entry;
  };
  // The steps share one home and run in order, each starting from the entry the step before left
  // behind.
  const Step steps[] = {
      // Not asked for: nothing is written.
      {false, QStringLiteral("/opt/loja/pontelo"), "(none)"},
      {true, QStringLiteral("/opt/loja/pontelo"),
       autostartEntry("\"/opt/loja/pontelo\"", "/opt/loja/")},
      // Moved: the next save writes the new place over the old one.
      {true, QStringLiteral("/srv/minha loja/pontelo"),
       autostartEntry("\"/srv/minha loja/pontelo\"", "/srv/minha loja/")},
      {false, QStringLiteral("/srv/minha loja/pontelo"), "(none)"},
      // Nothing left to delete: no error.
      {false, QStringLiteral("/srv/minha loja/pontelo"), "(none)"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NO_THROW(InciarComWindows(*platform, steps[i].iniciar, steps[i].exe));
    EXPECT_EQ(test::fileBytes(entry).toStdString(), steps[i].entry);
    // The listing shows a stray second file that comparing the entry's bytes would miss. A folder
    // that was never made lists as empty too.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("autostart"))).entryList(QDir::Files),
              steps[i].entry == "(none)" ? QStringList() : QStringList{"pontelo.desktop"});
  }
}

// Earlier versions named the entry "Pontelo.desktop": clearing the box, or ticking it again,
// leaves no such entry behind to start the program.
TEST(LinuxStartWithSystem, EntryOfAnEarlierVersionGoesWithTheBox) {
  // Each value gets a home of its own, so the second pass starts with the old entry alone.
  for (const bool iniciar : {false, true}) {
    SCOPED_TRACE(iniciar);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const test::ScopedVariable config("XDG_CONFIG_HOME", home.path());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("autostart"))));
    // The old name differs only in its capital P, which makes it a separate file where file names
    // are case-sensitive: writing the new entry does not replace it.
    test::writeFile(
        home.filePath(QStringLiteral("autostart/Pontelo.desktop")),
        QByteArray::fromStdString(autostartEntry("\"/opt/loja/pontelo\"", "/opt/loja/")));
    const auto platform = createPlatform();
    EXPECT_NO_THROW(InciarComWindows(*platform, iniciar, QStringLiteral("/opt/loja/pontelo")));
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("autostart"))).entryList(QDir::Files),
              iniciar ? QStringList{"pontelo.desktop"} : QStringList());
  }
}

TEST(LinuxStartWithSystem, EntryThatCannotBeWrittenIsAnErrorNamingTheValue) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // With a plain file in its place, no folder can be made below this path, not even by root, whom
  // permission bits would not stop.
  const QString notAFolder = home.filePath(QStringLiteral("config"));
  test::writeFile(notAFolder, "a file where the configuration folder should be");
  const test::ScopedVariable config("XDG_CONFIG_HOME", notAFolder);
  const auto platform = createPlatform();
  try {
    platform->writeRunValue(QStringLiteral("Pontelo"), QStringLiteral("/opt/loja/pontelo"));
    // Reached only if the write returned without throwing.
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(text(e.message()),
              "Não foi possível gravar o valor 'Pontelo' da inicialização com o sistema");
  }
  // Deleting under the same unusable path counts as nothing to delete, not as an error.
  EXPECT_NO_THROW(platform->deleteRunValue(QStringLiteral("Pontelo")));
}

TEST(LinuxSingleInstance, SecondHolderIsRefusedUntilTheHolderLetsGo) {
  QTemporaryDir state;
  const test::ScopedVariable home("XDG_STATE_HOME", state.path());
  // The process id keeps two runs of the tests at the same time from sharing a lock name.
  const QString name = QStringLiteral("pontelo-test-%1").arg(::getpid());
  // ready carries one byte from child to parent once the lock was tried; letGo carries no data,
  // only its closing.
  int ready[2];
  int letGo[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(letGo), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The holder: takes the lock, says so, and ends when the parent closes its pipe.
    ::close(ready[0]);
    ::close(letGo[1]);
    const auto platform = createPlatform();
    // The call does more than ask: when it returns false, this object now holds the lock.
    const char got = platform->isAppAlreadyRunning(name) ? 'H' : 'F';
    ssize_t unused = ::write(ready[1], &got, 1);
    char c;
    // Blocks until the parent closes its write end. The child had to close its own copy of that
    // end first, or the end of file would never come.
    unused = ::read(letGo[0], &c, 1);
    (void)unused;
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(letGo[0]);
  // If the child dies early, the read returns 0 instead of hanging, because the parent has closed
  // its own write end of ready.
  char got = 0;
  EXPECT_EQ(::read(ready[0], &got, 1), 1);
  EXPECT_EQ(got, 'F') << "the holder got the lock";

  const auto first = createPlatform();
  const auto second = createPlatform();
  EXPECT_TRUE(first->isAppAlreadyRunning(name)) << "refused while the holder process runs";
  ::close(letGo[1]);
  // The wait must come before the next try: until the child has ended, its lock may still be held.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  EXPECT_FALSE(first->isAppAlreadyRunning(name)) << "free once the holder process ended";
  // The lock has to tell two objects of one process apart, which a lock owned by the process as a
  // whole would not do.
  EXPECT_TRUE(second->isAppAlreadyRunning(name)) << "a second holder in the same process";
  first->releaseSingleInstance();
  EXPECT_FALSE(second->isAppAlreadyRunning(name));
  second->releaseSingleInstance();
}

// Someone cleaning the state folder deletes the lock file, or a tool writes a new one over it,
// while a copy runs: later copies are still refused, and the name is free once the holder lets go.
TEST(LinuxSingleInstance, TheLockHoldsWhateverHappensToItsFile) {
  const std::vector<std::pair<const char *, std::function<void(const QString &)>>> cases{
      {"deleted", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }},
      {"replaced",
       [](const QString &file) {
         const QString fresh = file + QStringLiteral(".new");
         test::writeFile(fresh, "");
         ASSERT_EQ(
             ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()),
             0);
       }},
      {"replaced by a folder",
       [](const QString &file) {
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(QDir().mkpath(file));
       }},
  };
  for (const auto &[what, change] : cases) {
    SCOPED_TRACE(what);
    QTemporaryDir state;
    const test::ScopedVariable home("XDG_STATE_HOME", state.path());
    const QString name = QStringLiteral("pontelo-test-file-%1").arg(::getpid());
    const QString file = QDir(state.path()).filePath(QStringLiteral("pontelo/") + name + ".lock");
    const auto holder = createPlatform();
    ASSERT_FALSE(holder->isAppAlreadyRunning(name));
    ASSERT_TRUE(QFile::exists(file));
    change(file);
    const auto later = createPlatform();
    EXPECT_TRUE(later->isAppAlreadyRunning(name)) << "a later copy took the lock";
    holder->releaseSingleInstance();
    QDir(file).removeRecursively();
    EXPECT_FALSE(later->isAppAlreadyRunning(name)) << "the name stayed taken";
    later->releaseSingleInstance();
  }
}

// A cron job or a service starts the program without the session's runtime folder: its copy
// still finds the lock of the one that runs.
TEST(LinuxSingleInstance, TheLockIsFoundWhateverTheRuntimeFolder) {
  QTemporaryDir state;
  const test::ScopedVariable home("XDG_STATE_HOME", state.path());
  const QString name = QStringLiteral("pontelo-test-runtime-%1").arg(::getpid());
  QTemporaryDir sessionRuntime;
  const auto holder = createPlatform();
  {
    // The runtime folder is set only while the lock is taken; the holder keeps the lock after the
    // scope ends.
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", sessionRuntime.path());
    ASSERT_FALSE(holder->isAppAlreadyRunning(name));
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Exit code 0 means the child was refused, 1 that it got the lock for itself. _exit skips the
  // destructors, so the child does not remove the temporary folders the parent still uses.
  if (child == 0) {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::_exit(createPlatform()->isAppAlreadyRunning(name) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code means something only after a normal exit, so a child ended by a signal fails
  // here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy without it did not see it";
  holder->releaseSingleInstance();
}

TEST(LinuxSystem, ProductNameIsTheReleaseFilesPrettyName) {
  // The shell reads the file as assignments and does the unquoting itself, which gives a result
  // independent of the parser under test.
  const QString expected = output(
      QStringLiteral("sh"),
      {QStringLiteral("-c"), QStringLiteral(". /etc/os-release 2>/dev/null || "
                                            ". /usr/lib/os-release; printf %s \"$PRETTY_NAME\"")});
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(text(createPlatform()->productName()), text(expected));
}

TEST(LinuxSystem, UserNameIsTheLogonName) {
  const QString logon = output(QStringLiteral("id"), {QStringLiteral("-un")});
  ASSERT_FALSE(logon.isEmpty());
  // A name of 24 characters comes back whole; one of 25 or more is expected to read as empty.
  EXPECT_EQ(text(createPlatform()->userName()), logon.size() < 25 ? text(logon) : "");
}

TEST(LinuxSystem, InternetIsADefaultRouteOnAnInterfaceThatIsUp) {
  // What the routing tool reports, less the routes that lead nowhere.
  bool expected = false;
  // One usable default route in either family is enough.
  for (const QString &family : {QStringLiteral("-4"), QStringLiteral("-6")}) {
    const QString routes =
        output(QStringLiteral("ip"), {family, QStringLiteral("route"), QStringLiteral("show"),
                                      QStringLiteral("default")});
    for (const QString &line : routes.split(u'\n', Qt::SkipEmptyParts))
      if (!line.contains(QStringLiteral("unreachable")) &&
          !line.contains(QStringLiteral("linkdown")) && !line.contains(QStringLiteral(" dev lo")))
        expected = true;
  }
  // Starts with all bits set, so the check below shows that the call writes the flags in both
  // outcomes, 0 included.
  quint32 flags = 0xFFFFFFFFu;
  EXPECT_EQ(createPlatform()->internetConnected(flags), expected);
  EXPECT_EQ(flags, expected ? 1u : 0u);
}

TEST(LinuxFileVersion, ReadsTheVersionTheProgramCarries) {
  // The environment variable, when set, takes precedence over the build folder compiled in.
  const QString build =
      qEnvironmentVariable("PONTELO_BUILD_DIR", QStringLiteral(PONTELO_BUILD_DIR));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = dir.filePath(QStringLiteral("plain"));
  test::writeFile(plain, "no version here");
  // Built from two pieces so that this test program holds no such text itself.
  const QByteArray marker = QByteArray("PONTELO-FILE-") + QByteArray("VERSION=");
  const QString carried = dir.filePath(QStringLiteral("carried"));
  // The literal is split after \x7f because E is a hex digit and would be read as part of the
  // escape. The first marker is followed by no version, so the search has to go on to the second.
  test::writeFile(carried, "\x7f"
                           "ELF" +
                               marker + "x.y " + marker + "1.22.333.4444 tail");
  const QString broken = dir.filePath(QStringLiteral("broken"));
  // Three numbers where four are needed: no version is reported.
  test::writeFile(broken, marker + "1.22.333");

  struct Case {
    QString path;
    std::string expected;
  };
  std::vector<Case> cases = {
      {QDir(build).filePath(QStringLiteral("pontelo")), PONTELO_VERSION_TEXT},
      {QCoreApplication::applicationFilePath(), PONTELO_VERSION_TEXT},
      {carried, "1.22.333.4444"},
      {broken, ""},
      {plain, ""},
      {dir.filePath(QStringLiteral("missing")), ""},
  };
  // Far into a file, the marker or its version across a power of two, where a file read in pieces
  // is cut; behind a decoy at the start.
  const QByteArray decoy = marker + "x.y";
  // The marker has 21 characters and the version 10, so the steps of 3 from 0 to 33 move the cut
  // through both. With before at 12 it falls inside the marker, at 21 right between the two, at 24
  // after "5.6".
  for (const qsizetype boundary : {qsizetype(4096), qsizetype(65536), qsizetype(1 << 20)})
    for (qsizetype before = 0; before <= marker.size() + 14; before += 3) {
      const QString far = dir.filePath(QStringLiteral("far-%1-%2").arg(boundary).arg(before));
      // The filling makes the marker start exactly at boundary - before. For 4096 and 21, the 24
      // characters of decoy and 4051 of filling put it at 4075 and the version at 4096.
      test::writeFile(far, decoy + QByteArray(boundary - before - decoy.size(), 'x') + marker +
                               "5.6.77.888 tail");
      cases.push_back({far, "5.6.77.888"});
    }
  const auto platform = createPlatform();
  for (const Case &c : cases) {
    SCOPED_TRACE(text(c.path));
    EXPECT_EQ(text(platform->fileVersion(c.path)), c.expected);
  }
}

} // namespace
} // namespace pontelo

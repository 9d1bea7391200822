#include "platform/platform.h"
#include "shell/Principal.h"
#include "support/local_db.h"
#include "version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace pontelo::test {
namespace {

const QString kProgram = QStringLiteral(PONTELO_BUILD_DIR "/pontelo");
const QString kWindowProgram = QStringLiteral(PONTELO_BUILD_DIR "/pontelo-tray");

// A copy of the program that this test started; it is stopped (by its pid) when dropped.
struct Stop {
  void operator()(QProcess *process) const {
    // Asked first: a copy killed outright leaves the database engine's shared files behind.
    if (process->state() != QProcess::NotRunning) {
      process->terminate();
      if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished(60000);
      }
    }
    delete process;
  }
};
using Process = std::unique_ptr<QProcess, Stop>;

// The program copied into a folder of its own, with its defaults file beside it.
class Installed {
public:
  Installed() {
    EXPECT_TRUE(QFile::copy(kProgram, exe()));
    EXPECT_TRUE(QFile::copy(kWindowProgram, dir_.filePath(QStringLiteral("pontelo-tray"))));
    EXPECT_TRUE(QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                            dir_.filePath(QStringLiteral("pontelo-defaults.ini"))));
    write(QStringLiteral("app.ini"), "[config]\r\nligado=N\r\ntempo=10\r\n");
  }
  QString exe() const { return dir_.filePath(QStringLiteral("pontelo")); }
  void write(const QString &name, const QByteArray &contents) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }
  // Banco.ini pointing at a fresh database file in this folder.
  void withDatabase() {
    const QString path = dir_.filePath(QStringLiteral("loja.fdb"));
    ASSERT_EQ(createLocalDatabaseFile(path), QString());
    write(QStringLiteral("Banco.ini"), "[BD]\nPath=" + QFile::encodeName(path) + "\n");
  }

  // Started off-screen, with the single-instance lock, the log and the status kept in stateHome.
  Process start(const QString &stateHome) const {
    Process process(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    // Without Banco.ini beside it the program turns to the configuration folder: this one's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(exe(), {});
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }

private:
  QTemporaryDir dir_;
};

// Whether the process holds the lock on the file, as the kernel lists it (without touching the
// lock ourselves, which would disturb the program).
bool holdsLock(qint64 pid, const QString &lockFile) {
  struct stat info {};
  if (::stat(QFile::encodeName(lockFile).constData(), &info) != 0)
    return false;
  const QString inode = QString::number(info.st_ino);
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly))
    return false;
  for (const QByteArray &line : locks.readAll().split('\n')) {
    const QStringList f = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
    if (f.size() >= 6 && f[1] == u"FLOCK" && f[4] == QString::number(pid) &&
        f[5].section(u':', 2) == inode)
      return true;
  }
  return false;
}

// Waits until the process holds the lock, or has ended; false when it ended first.
bool waitForLock(QProcess &process, const QString &lockFile) {
  const QDeadlineTimer guard(120000);
  while (!holdsLock(process.processId(), lockFile)) {
    if (process.state() != QProcess::Running || guard.hasExpired())
      return false;
    QThread::msleep(20);
  }
  return true;
}

TEST(Program, SecondCopyEndsByItselfWhileTheFirstGoesOn) {
  QTemporaryDir runtime;
  const QString lockFile =
      runtime.filePath(QStringLiteral("pontelo/{0C8F342C-CCCA-4E7F-8B3B-421C0B30CF28}.lock"));
  Installed first;
  first.withDatabase();
  Installed second; // no Banco.ini: its start-up fails too, and it still shows nothing

  const auto one = first.start(runtime.path());
  ASSERT_TRUE(waitForLock(*one, lockFile)) << "the first copy did not take the lock";

  const auto two = second.start(runtime.path());
  ASSERT_TRUE(two->waitForFinished(120000)) << "the second copy did not end";
  EXPECT_EQ(two->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(two->exitCode(), 0);

  EXPECT_EQ(one->state(), QProcess::Running);
  EXPECT_TRUE(holdsLock(one->processId(), lockFile));

  // Asked to end, as at logout, the program closes cleanly; its lock goes with it.
  one->terminate();
  ASSERT_TRUE(one->waitForFinished(120000)) << "the program ignored the request to end";
  EXPECT_EQ(one->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(one->exitCode(), 0);
  const auto three = first.start(runtime.path());
  EXPECT_TRUE(waitForLock(*three, lockFile)) << "a copy started after the first ended must run";
}

// A window program that is a link to the program itself, directly or through another link: the
// program refuses to start itself again, says which two paths are one, and ends at once.
TEST(Program, RefusesAWindowProgramThatIsItself) {
  for (const bool throughAnotherLink : {false, true}) {
    SCOPED_TRACE(throughAnotherLink ? "through another link" : "a direct link");
    QTemporaryDir state;
    Installed copy;
    const QDir folder = QFileInfo(copy.exe()).absoluteDir();
    const QString tray = folder.filePath(QStringLiteral("pontelo-tray"));
    ASSERT_TRUE(QFile::remove(tray));
    if (throughAnotherLink) {
      ASSERT_TRUE(QFile::link(QStringLiteral("pontelo"), folder.filePath(QStringLiteral("outro"))));
      ASSERT_TRUE(QFile::link(QStringLiteral("outro"), tray));
    } else {
      ASSERT_TRUE(QFile::link(QStringLiteral("pontelo"), tray));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    program.setProcessEnvironment(env);
    program.start(tray, {});
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program went on starting itself";
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(error.startsWith(QStringLiteral("pontelo: o programa da janela ") + tray))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QFileInfo(copy.exe()).canonicalFilePath())) << error.toStdString();
    EXPECT_EQ(error.count(u'\n'), 1) << error.toStdString();
  }
}

TEST(Program, CarriesItsFileVersion) {
  const auto platform = createPlatform();
  EXPECT_EQ(GetFileVersion(*platform, kProgram), PONTELO_VERSION_TEXT);
  Installed copy;
  EXPECT_EQ(GetFileVersion(*platform, copy.exe()), PONTELO_VERSION_TEXT);
  EXPECT_EQ(GetFileVersion(*platform, QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql")),
            "");
  EXPECT_EQ(GetFileVersion(*platform, QStringLiteral("/nonexistent/pontelo")), "");
}

} // namespace
} // namespace pontelo::test

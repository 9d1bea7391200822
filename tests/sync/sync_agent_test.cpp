#include "common/clock.h"
#include "common/error.h"
#include "common/log.h"
#include "support/online_platform.h"
#include "sync/sync_agent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace pontelo {
namespace {

// A system where another copy of the program may hold the single-instance lock.
struct SharedPlatform final : test::OnlinePlatform {
  bool otherCopyRunning = false;
  bool isAppAlreadyRunning(const QString &) override { return otherCopyRunning; }
};

// A front-end that shows the log's lines and asks nothing, and hears no alert.
struct Shown final : FrontEnd, HealthListener {
  QStringList lines;
  void append(const QString &line) override { lines << line; }
  void failing(const QDateTime &, const QString &) override {}
  void restored() override {}
  bool hasWindow() const override { return false; }
  void showMessage(const QString &) override {}
  bool askYesNo(const QString &, const QString &) override { return false; }
};

class Agent {
public:
  Agent() {
    QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                path(QStringLiteral("pontelo-defaults.ini")));
    agent.emplace(
        Environment{.folders = {.settings = dir_.path(), .defaults = dir_.path(), .searched = {}},
                    .executablePath = path(QStringLiteral("pontelo")),
                    .stateFolder = path(QStringLiteral("estado")),
                    .platform = platform,
                    .clock = clock,
                    .stop = stop},
        shown, shown);
  }

  QString path(const QString &name) const { return dir_.filePath(name); }
  QString statePath(const QString &name) const { return path(QStringLiteral("estado/") + name); }
  void write(const QString &name, const QByteArray &contents) const {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
  }
  QByteArray read(const QString &name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  SyncStatus status() const { return readSyncStatus(statePath(QStringLiteral("status.json"))); }

  SharedPlatform platform;
  FixedClock clock{QDateTime(QDate(2025, 6, 25), QTime(14, 3, 7))};
  StopRequest stop;
  Shown shown;
  // Declared after the platform, clock, stop request and front-end it is built on, so it is
  // destroyed before them.
  std::optional<SyncAgent> agent;

private:
  QTemporaryDir dir_;
};

// The log and the status are shared by every copy of the program: one that finds another running
// ends without opening either, and without reading the settings; once alone it takes both.
TEST(AgentStartUp, OnlyTheCopyThatHoldsTheLockOpensTheLogAndTheStatus) {
  Agent a;
  a.write("app.ini", "[config]\nligado=S\ntempo=10\n");
  // The state folder is made by hand because the status is planted there before the agent has
  // taken the lock.
  ASSERT_TRUE(QDir().mkpath(a.statePath({})));
  SyncStatus switchedOn;
  switchedOn.automaticSync = true;
  switchedOn.intervalMinutes = 10;
  writeSyncStatus(a.statePath("status.json"), switchedOn);
  // The raw bytes are kept so that the comparison after the refused start notices even a rewrite
  // with equal values.
  const QByteArray status = a.read("estado/status.json");
  a.platform.otherCopyRunning = true;

  const FirstStep busy = a.agent->takeLockAndLoadSettings();
  EXPECT_TRUE(busy.anotherCopyRuns);
  // app.ini says ligado=S and the planted status says the same, so false here shows that neither
  // was taken over.
  EXPECT_FALSE(busy.automaticSync);
  a.agent->log().append(QStringLiteral("só na tela"));
  EXPECT_EQ(a.shown.lines, QStringList({"só na tela"}));
  EXPECT_FALSE(QFile::exists(a.statePath("pontelo.log")));
  EXPECT_EQ(a.read("estado/status.json"), status);
  EXPECT_FALSE(a.agent->values().ligado);

  // The same agent tries again, which shows that a refused first step can be repeated once the
  // lock is free.
  a.platform.otherCopyRunning = false;
  const FirstStep alone = a.agent->takeLockAndLoadSettings();
  EXPECT_FALSE(alone.anotherCopyRuns);
  EXPECT_TRUE(alone.automaticSync);
  EXPECT_EQ(alone.failure, std::nullopt);
  a.agent->log().append(QStringLiteral("na tela e no arquivo"));
  EXPECT_EQ(a.shown.lines, QStringList({"só na tela", "na tela e no arquivo"}));
  const QByteArray file = a.read("estado/pontelo.log");
  EXPECT_TRUE(file.endsWith(" na tela e no arquivo\n")) << file.toStdString();
  // The line logged before the lock was held is not written to the file afterwards.
  EXPECT_FALSE(file.contains("só na tela"));
  EXPECT_TRUE(a.agent->status().automaticSync) << "read from the status the last run left";
}

// One rule for the window and the service: the interval from "tempo", the timer armed and the
// health told the minutes; a service refuses an interval that never ticks before it tells anyone.
TEST(TimerRule, ArmsTheTimerAndTellsTheHealthOrRaisesBeforeEither) {
  // The upper bound comes from milliseconds in a signed 32-bit integer, at most 2147483647: 35791
  // minutes are 2147460000 ms and fit, 35792 would be 2147520000 and do not.
  const struct {
    const char *tempo;
    IdleTimer idle;
    const char *error; // empty: armed
    qint64 interval;   // milliseconds
    bool ticking;
  } cases[] = {
      {"10", IdleTimer::Allowed, "", 600000, true},
      {"10", IdleTimer::Refused, "", 600000, true},
      {"35791", IdleTimer::Refused, "", 2147460000, true},
      {"0", IdleTimer::Allowed, "", 0, false},
      {"0", IdleTimer::Refused, "'0' não é um intervalo válido em minutos.", 0, false},
      {"abc", IdleTimer::Allowed, "'abc' não é um valor inteiro válido", 0, false},
      {"35792", IdleTimer::Allowed,
       "O intervalo de 35792 minutos é maior que o máximo de 35791 minutos (cerca de 24 dias).", 0,
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.tempo) + (c.idle == IdleTimer::Refused ? " refused" : ""));
    Agent a;
    a.write("app.ini", QByteArray("[config]\nligado=S\ntempo=") + c.tempo + "\n");
    ASSERT_FALSE(a.agent->takeLockAndLoadSettings().anotherCopyRuns);
    const MessageTimer &timer = a.agent->timeGo();
    if (*c.error != '\0') {
      try {
        a.agent->startAutomaticSync(c.idle);
        ADD_FAILURE() << "no error";
      } catch (const Error &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
      }
      EXPECT_FALSE(timer.enabled());
      // The status file does not exist in a fresh folder, so its absence shows that the error came
      // before anything was written.
      EXPECT_FALSE(QFile::exists(a.statePath("status.json"))) << "the health was told";
      continue;
    }
    // The return value is in minutes and the table in milliseconds: 600000 / 60000 = 10.
    EXPECT_EQ(a.agent->startAutomaticSync(c.idle), c.interval / 60000);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), c.interval);
    EXPECT_EQ(timer.ticking(), c.ticking);
    EXPECT_TRUE(a.status().automaticSync);
    EXPECT_EQ(a.status().intervalMinutes, c.interval / 60000);
  }
}

} // namespace
} // namespace pontelo

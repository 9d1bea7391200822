#include "common/clock.h"
#include "common/log.h"
#include "support/online_platform.h"
#include "sync/headless_session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// "--once" learns from its one cycle whether there was a network, instead of asking the system
// a second time to print why nothing ran.
TEST(HeadlessSession, OnceAsksForTheNetworkOnceAndTellsWhatHappened) {
  const struct {
    const char *name;
    bool online;
    OnceResult result;
  } cases[] = {
      {"offline: nothing runs", false, OnceResult::Offline},
      // no Banco.ini: the database cannot be opened and nothing is posted
      {"online", true, OnceResult::NotSent},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                            folder.filePath(QStringLiteral("pontelo-defaults.ini"))));
    test::OnlinePlatform platform;
    platform.online = c.online;
    const FixedClock clock{QDateTime(QDate(2025, 6, 25), QTime(14, 3))};
    MemoryLog log;
    const StopRequest stop;
    HeadlessSession session(
        Environment{.folders = {.settings = folder.path(), .defaults = folder.path()},
                    .executablePath = folder.filePath(QStringLiteral("pontelo")),
                    .stateFolder = folder.path(),
                    .platform = platform,
                    .clock = clock,
                    .stop = stop},
        log);
    ASSERT_EQ(session.start(), SessionStart::Started);
    EXPECT_EQ(session.once(), c.result);
    EXPECT_EQ(platform.internetChecks, 1);
  }
}

} // namespace
} // namespace pontelo

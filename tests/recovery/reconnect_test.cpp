// Cycles heal a local database that was away: absent at start-up and there later, embedded or on
// a server, and a server killed and started again between cycles.
#include "private_firebird.h"
#include "service_test.h"
#include "support/local_db.h"
#include "support/online_platform.h"
#include "sync/headless_session.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace pontelo::test {
namespace {

// Runs one headless session through several cycles while its database is missing, appears or
// restarts, and checks that the same session recovers without being started again. SetUp puts
// app.ini and the defaults file in a temporary folder, each test adds its Banco.ini, and
// startSession() then builds the session over that folder. cycle() empties the shared log before
// it runs the session once, so logText() holds the latest cycle only.
class Reconnect : public ServiceTest {
protected:
  void SetUp() override {
    ServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(registered(QStringLiteral("religa@teste.example")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                            path("pontelo-defaults.ini")));
    write("app.ini", "[config]\nemail=religa@teste.example\napi=" + http().toUtf8() + "/app.php\n");
  }

  QString path(const QString &name) const { return dir_.filePath(name); }
  void write(const QString &name, const QByteArray &contents) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
  }

  // A cycle from a clean log; true when the service accepted its document.
  bool cycle(HeadlessSession &session) {
    // Assigned in place, so the log object handed to the session stays the same one.
    log_ = MemoryLog();
    const OnceResult result = session.once();
    return result == OnceResult::Accepted || result == OnceResult::Degraded;
  }
  QString logText() const { return log_.lines().join(u'\n'); }

  QTemporaryDir dir_;
  OnlinePlatform platform_;
  SystemClock clock_;
  MemoryLog log_;
  StopRequest stop_;
  // A session started in its own folder: its settings, its log file and its status.
  HeadlessSession &startSession() {
    session_.emplace(Environment{.folders = {.settings = dir_.path(), .defaults = dir_.path()},
                                 .executablePath = path("pontelo"),
                                 .stateFolder = dir_.path(),
                                 .platform = platform_,
                                 .clock = clock_,
                                 .stop = stop_},
                     log_);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which this function cannot
    // do.
    EXPECT_EQ(session_->start(), SessionStart::Started);
    return *session_;
  }
  // Declared last, so it is destroyed before the folder, platform, clock, log and stop request it
  // was built from.
  std::optional<HeadlessSession> session_;
};

TEST_F(Reconnect, AnEmbeddedFileThatAppearsLaterIsOpened) {
  write("Banco.ini", "[BD]\nPath=" + path("depois.fdb").toUtf8() + "\n");
  HeadlessSession &session = startSession();
  EXPECT_FALSE(cycle(session));
  EXPECT_TRUE(logText().contains(QStringLiteral("Falha ao conectar Banco Local")))
      << logText().toStdString();

  ASSERT_EQ(createLocalDatabaseFile(path("depois.fdb")), QString());
  EXPECT_TRUE(cycle(session)) << logText().toStdString();
  // The log was emptied before this cycle, so the success line coming first means no connection
  // failure was logged ahead of it.
  EXPECT_TRUE(logText().startsWith(QStringLiteral("Sincronização foi feita com sucesso.")));
}

TEST_F(Reconnect, AServerThatComesUpOrRestartsIsReachedAgain) {
  PrivateFirebird server;
  ASSERT_TRUE(server.start());
  const QString database = server.createDatabase(QStringLiteral("loja.fdb"));
  // The server runs first only to create the database. Banco.ini is written once, so each later
  // start has to come back on the same port.
  ASSERT_TRUE(server.stop());
  write("Banco.ini", QStringLiteral("[BD]\nIP=127.0.0.1\nPORT=%1\nPath=%2\n")
                         .arg(server.port())
                         .arg(database)
                         .toUtf8());

  HeadlessSession &session = startSession();
  EXPECT_FALSE(cycle(session));
  EXPECT_TRUE(logText().contains(QStringLiteral("Falha ao conectar Banco Local")))
      << logText().toStdString();

  ASSERT_TRUE(server.start());
  EXPECT_TRUE(cycle(session)) << logText().toStdString();

  server.kill();
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(cycle(session)) << logText().toStdString();
  // One success after the restart is not enough: the cycle after it has to succeed too.
  EXPECT_TRUE(cycle(session)) << logText().toStdString();
}

} // namespace
} // namespace pontelo::test

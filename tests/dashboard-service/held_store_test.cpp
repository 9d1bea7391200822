// A store another process holds: the SQLite file's writer taken by the sqlite3 shell, or the
// MariaDB server paused. Meanwhile posts, the login page and /saude answer within their bounds,
// every request gets an answer, and once the store is free again posts are stored.
#include "panel_owner.h"
#include "scratch_store.h"
#include "support/missing_service.h"
#include "support/private_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace pontelo::test {
namespace {

using service::StoreLocation;

const QByteArray kEmail = "dono@padaria.example";
// The bounds, with room for a loaded machine.
constexpr qint64 kPostBoundMs = 2000 + 700;
constexpr qint64 kPageBoundMs = 1000 + 700;

// Another process holding the store until release().
class Hold {
public:
  virtual ~Hold() = default;
  // Empty when the store is held now; otherwise why not.
  virtual QString take() = 0;
  virtual void release() = 0;
};

// The sqlite3 shell inside a transaction that holds the file's writer, as a backup or an
// operator's session would.
class SqliteShellHold final : public Hold {
public:
  explicit SqliteShellHold(QString file) : file_(std::move(file)) {}
  ~SqliteShellHold() override { release(); }

  QString take() override {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
      return QStringLiteral("no sqlite3 (scripts/install-deps.sh installs it)");
    shell_.setProcessChannelMode(QProcess::MergedChannels);
    shell_.start(shell, {file_});
    if (!shell_.waitForStarted(5000))
      return QStringLiteral("sqlite3 did not start");
    shell_.write("BEGIN IMMEDIATE;\nSELECT 'tomado';\n");
    QElapsedTimer waited;
    waited.start();
    QByteArray said;
    while (!said.contains("tomado") && waited.elapsed() < 10000 && shell_.waitForReadyRead(1000))
      said += shell_.readAll();
    return said.contains("tomado")
               ? QString()
               : QStringLiteral("sqlite3 did not take the file: ") + QString::fromUtf8(said);
  }

  void release() override {
    if (shell_.state() == QProcess::NotRunning)
      return;
    shell_.write("ROLLBACK;\n.quit\n");
    shell_.closeWriteChannel();
    if (!shell_.waitForFinished(5000))
      shell_.kill();
    shell_.waitForFinished(5000);
  }

private:
  QString file_;
  QProcess shell_;
};

// The MariaDB server stopped with SIGSTOP, by the pid its start recorded: connections stay open
// and nothing answers on them.
class PausedServerHold final : public Hold {
public:
  explicit PausedServerHold(qint64 pid) : pid_(pid) {}
  ~PausedServerHold() override { release(); }

  QString take() override {
    if (pid_ <= 0 || ::kill(pid_t(pid_), SIGSTOP) != 0)
      return QStringLiteral("the server's pid is unknown");
    paused_ = true;
    return {};
  }
  void release() override {
    if (paused_)
      ::kill(pid_t(pid_), SIGCONT);
    paused_ = false;
  }

private:
  qint64 pid_;
  bool paused_ = false;
};

struct Timed {
  HttpResult result;
  qint64 ms = 0;
};

Timed timed(const HttpCall &call) {
  QElapsedTimer timer;
  timer.start();
  HttpResult result = perform(call);
  return {std::move(result), timer.elapsed()};
}

struct Case {
  StoreLocation::Kind kind;
  int holdSeconds;
};

std::string caseName(const testing::TestParamInfo<Case> &info) {
  return storeKindName(info.param.kind) + "For" + std::to_string(info.param.holdSeconds) + "s";
}

class HeldStore : public testing::TestWithParam<Case> {};

// While the store is held: posts at once are each answered "0" within 2 s, the login page within
// 1 s, /saude 503 with the reason within 1 s; none goes unanswered.
void expectAnswersWithinBounds(const ServiceInstance &service) {
  const QByteArray post = formBody({{"email", kEmail}, {"json", sampleDocument()}});
  QList<HttpCall> posts;
  for (int i = 0; i < 4; ++i)
    posts.append({service.http() + "/app.php", post, {"Authorization: Bearer " + kTillKey}, {}});
  QElapsedTimer together;
  together.start();
  for (const HttpResult &answer : performTogether(posts)) {
    EXPECT_EQ(answer.curlCode, 0) << "a post closed without an answer";
    EXPECT_EQ(answer.body, "0");
    EXPECT_EQ(answer.header("X-Pontelo-Motivo"), "banco-indisponivel") << "the till is told why";
  }
  EXPECT_LT(together.elapsed(), kPostBoundMs) << "posts at once";

  const Timed single =
      timed({service.http() + "/app.php", post, {"Authorization: Bearer " + kTillKey}, {}});
  EXPECT_EQ(single.result.body, "0");
  EXPECT_EQ(single.result.header("X-Pontelo-Motivo"), "banco-indisponivel");
  EXPECT_LT(single.ms, kPostBoundMs) << "a post";

  const Timed login = timed({service.http() + "/", {}, {}, {}});
  EXPECT_EQ(login.result.status, 200);
  EXPECT_TRUE(login.result.body.contains("action=\"/entrar\""));
  EXPECT_LT(login.ms, kPageBoundMs) << "the login page";

  const Timed health = timed({service.http() + "/saude", {}, {}, {}});
  EXPECT_EQ(health.result.status, 503);
  EXPECT_TRUE(health.result.body.startsWith("banco indisponível: ")) << health.result.body.data();
  EXPECT_LT(health.ms, kPageBoundMs) << "/saude";
}

TEST_P(HeldStore, AnswersWithinTheirBoundsAndStoreAgainOnceFree) {
  const Case c = GetParam();
  std::unique_ptr<PrivateServer> server;
  std::unique_ptr<ScratchStore> scratch;
  if (c.kind == StoreLocation::Kind::MariaDB) {
    server = std::make_unique<PrivateServer>();
    if (!server->started())
      PONTELO_MISSING_SERVICE("no private MariaDB server (scripts/mariadb-server.sh)");
    scratch = std::make_unique<ScratchStore>(c.kind, server->server());
    ASSERT_TRUE(scratch->missing().isEmpty()) << scratch->missing().toStdString();
  }
  const ServiceInstance service(false, nullptr, QString(),
                                scratch ? scratch->serviceArguments() : QStringList());
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  ASSERT_EQ(postDocument(service, kEmail, sampleDocument()).body, "1");

  std::unique_ptr<Hold> hold;
  if (c.kind == StoreLocation::Kind::SQLite)
    hold = std::make_unique<SqliteShellHold>(
        QDir(service.dataFolder()).filePath(QStringLiteral("painel.sqlite")));
  else
    hold = std::make_unique<PausedServerHold>(server->pid());
  const QString taken = hold->take();
  if (!taken.isEmpty())
    PONTELO_MISSING_SERVICE(taken.toStdString().c_str());

  // Rounds at the start, along and near the end of the hold: queued work that waits on the store
  // never takes the later answers' turn.
  QElapsedTimer held;
  held.start();
  const qint64 holdMs = c.holdSeconds * 1000LL;
  for (const qint64 at : {0LL, holdMs / 3, holdMs * 2 / 3, holdMs - 5000}) {
    SCOPED_TRACE("after " + std::to_string(at / 1000) + " s");
    if (held.elapsed() < at)
      QThread::msleep(unsigned(at - held.elapsed()));
    expectAnswersWithinBounds(service);
  }
  if (held.elapsed() < holdMs)
    QThread::msleep(unsigned(holdMs - held.elapsed()));
  hold->release();

  bool stored = false;
  for (int i = 0; i < 60 && !stored; ++i) {
    stored = postDocument(service, kEmail, sampleDocument()).body == "1";
    if (!stored)
      QThread::msleep(500);
  }
  EXPECT_TRUE(stored) << "the store free again, posts are stored";
  EXPECT_EQ(perform({service.http() + "/saude", {}, {}, {}}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldStore,
                         testing::Values(Case{StoreLocation::Kind::SQLite, 12},
                                         Case{StoreLocation::Kind::SQLite, 60},
                                         Case{StoreLocation::Kind::MariaDB, 12},
                                         Case{StoreLocation::Kind::MariaDB, 60}),
                         caseName);

} // namespace
} // namespace pontelo::test

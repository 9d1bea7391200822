#include "common/clock.h"
#include "sync/sync_health.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

struct Shown final : HealthListener {
  QStringList seen;
  SyncStatus last;
  void failing(const QDateTime &since, const QString &firstFailure) override {
    seen << failingText(since, firstFailure);
  }
  void restored() override { seen << "Sincronização restabelecida"; }
  void healthChanged(const SyncStatus &status) override { last = status; }
};

struct Health {
  QTemporaryDir dir;
  FixedClock clock{QDateTime(QDate(2025, 6, 25), QTime(14, 3))};
  Shown shown;
  QString path() const { return dir.filePath("estado/status.json"); }

  // One cycle: the lines it logged, then its outcome; the clock moves on ten minutes.
  static void cycle(SyncHealth &health, bool success, const QStringList &lines = {}) {
    health.cycleStarted(CycleKind::Timed);
    for (const QString &line : lines)
      health.append(line);
    health.cycleEnded(success, "ERRO AO ENVIAR DADOS");
  }
};

TEST(SyncHealth, AlertsOncePerStreakAndOnceWhenItEnds) {
  Health h;
  SyncHealth health(h.path(), h.clock, h.shown);
  health.append("Falha fora de um ciclo"); // not part of a cycle
  Health::cycle(health, false,
                {"sicronização de Vendas foi feita com sucesso.", "Falha ao conectar Banco Local",
                 "Unable to complete network request", "Falha ao Criar JSON - 25/06/2025"});
  h.clock.set(h.clock.now().addSecs(600));
  Health::cycle(health, false, {"Falha ao atualizar JSON - x"});
  EXPECT_TRUE(h.shown.seen.isEmpty());
  EXPECT_FALSE(h.shown.last.alerted);
  h.clock.set(h.clock.now().addSecs(600));
  Health::cycle(health, false);
  Health::cycle(health, false);
  EXPECT_EQ(
      h.shown.seen,
      QStringList({"Sincronização falhando desde 25/06 14:03: Falha ao conectar Banco Local"}));
  EXPECT_TRUE(h.shown.last.alerted);
  EXPECT_EQ(h.shown.last.failureStreak, 4);

  Health::cycle(health, true);
  Health::cycle(health, true);
  EXPECT_EQ(h.shown.seen.size(), 2);
  EXPECT_EQ(h.shown.seen.last(), "Sincronização restabelecida");
  EXPECT_FALSE(h.shown.last.alerted);
  EXPECT_EQ(h.shown.last.lastSuccess, h.clock.now());
}

TEST(SyncHealth, AFailureThatLoggedNothingIsNamedByItsNotice) {
  Health h;
  SyncHealth health(h.path(), h.clock, h.shown);
  Health::cycle(health, false, {"Sincronização foi feita com sucesso."});
  EXPECT_EQ(health.status().firstFailure, "ERRO AO ENVIAR DADOS");
}

// The state outlives the program: a new run goes on with the streak, and does not alert twice.
TEST(SyncHealth, CarriesItsStateOverARestart) {
  Health h;
  {
    SyncHealth health(h.path(), h.clock, h.shown);
    health.automaticSync(true, 10);
    for (int i = 0; i < 3; ++i)
      Health::cycle(health, false, {"Falha ao conectar Banco Local"});
  }
  Shown again;
  SyncHealth health(h.path(), h.clock, again);
  EXPECT_EQ(again.last, h.shown.last);
  EXPECT_EQ(again.last.failureStreak, 3);
  EXPECT_TRUE(again.last.automaticSync);
  Health::cycle(health, false);
  EXPECT_TRUE(again.seen.isEmpty());
  Health::cycle(health, true);
  EXPECT_EQ(again.seen, QStringList({"Sincronização restabelecida"}));
}

// A status that cannot be kept never fails a cycle: it lives on in memory.
TEST(SyncHealth, AStatusFileThatCannotBeWrittenIsPassedOver) {
  Health h;
  QFile blocker(h.dir.filePath("estado"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
  SyncHealth health(h.path(), h.clock, h.shown);
  for (int i = 0; i < 3; ++i)
    Health::cycle(health, false);
  EXPECT_EQ(h.shown.seen.size(), 1);
}

TEST(StatusReport, AnswersLikeAMonitoringPlugin) {
  const QDateTime now(QDate(2025, 6, 25), QTime(14, 3));
  const QDateTime before = now.addSecs(-300);
  const auto failing = [&](int streak) {
    SyncStatus status;
    status.lastRun = before;
    status.lastSuccess = now.addDays(-1);
    status.failureStreak = streak;
    status.failingSince = before.addSecs(-60);
    status.firstFailure = "Falha ao conectar Banco Local";
    return status;
  };
  SyncStatus fine;
  fine.lastRun = fine.lastSuccess = before;
  fine.lastSucceeded = true;
  SyncStatus stale = fine;
  stale.automaticSync = true;
  stale.intervalMinutes = 10;
  stale.lastSuccess = stale.lastRun = now.addSecs(-21 * 60);
  SyncStatus night = stale;
  night.lastSuccess = night.lastRun = QDateTime(now.date(), QTime(21, 50));
  const struct {
    const char *name;
    SyncStatus status;
    QDateTime at;
    int exitCode;
    QString summary;
  } cases[] = {
      {"never ran", {}, now, 3, "DESCONHECIDO: nenhum ciclo de sincronização foi executado."},
      {"last succeeded", fine, now, 0,
       "OK: a última sincronização, em 25/06/2025 13:58:00, teve sucesso."},
      {"one failure", failing(1), now, 1,
       "ALERTA: 1 falha(s) seguida(s) desde 25/06/2025 13:57:00: Falha ao conectar Banco Local"},
      {"three failures", failing(3), now, 2,
       "CRÍTICO: 3 falha(s) seguida(s) desde 25/06/2025 13:57:00: Falha ao conectar Banco Local"},
      {"success overdue", stale, now, 2,
       "CRÍTICO: nenhuma sincronização com sucesso em mais de 20 minutos."},
      {"overdue but automatic sync off",
       [&] {
         auto s = stale;
         s.automaticSync = false;
         return s;
       }(),
       now, 0, "OK: a última sincronização, em 25/06/2025 13:42:00, teve sucesso."},
      {"night: no cycle is due", night, QDateTime(now.date().addDays(1), QTime(6, 30)), 0,
       "OK: a última sincronização, em 25/06/2025 21:50:00, teve sucesso."},
      {"morning: due from the start of working hours", night,
       QDateTime(now.date().addDays(1), QTime(7, 21)), 2,
       "CRÍTICO: nenhuma sincronização com sucesso em mais de 20 minutos."},
  };
  for (const auto &c : cases) {
    const StatusReport report = statusReport(c.status, c.at, "/estado/pontelo.log");
    EXPECT_EQ(report.exitCode, c.exitCode) << c.name;
    ASSERT_FALSE(report.lines.isEmpty());
    EXPECT_EQ(report.lines.first(), c.summary) << c.name;
    EXPECT_EQ(report.lines.last(), "Log: /estado/pontelo.log") << c.name;
  }
}

} // namespace
} // namespace pontelo

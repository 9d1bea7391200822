#include "common/clock.h"
#include "common/error.h"
#include "sync/sync_health.h"

#include <QDir>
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

  // One cycle and its outcome: the first lines of the jobs that failed in it, in order.
  static void cycle(SyncHealth &health, bool success, const QStringList &failed = {}) {
    health.cycleStarted(CycleKind::Timed);
    QList<JobFailure> failures;
    for (const QString &line : failed)
      failures.append({QStringLiteral("tarefa"), line});
    health.cycleEnded(success, failures, "ERRO AO ENVIAR DADOS");
  }
  // A failed cycle whose upload gave a cause.
  static void failedWith(SyncHealth &health, const QString &cause) {
    health.cycleStarted(CycleKind::Timed);
    health.cycleEnded(false, {{QStringLiteral("insere_dados"), QString(), cause}},
                      "ERRO AO ENVIAR DADOS");
  }
};

TEST(SyncHealth, AlertsOncePerStreakAndOnceWhenItEnds) {
  Health h;
  SyncHealth health(h.path(), h.clock, h.shown);
  Health::cycle(health, false,
                {"Falha ao conectar Banco Local", "Falha ao Criar JSON - 25/06/2025"});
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
  Health::cycle(health, false, {QString()}); // a refused post logs nothing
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

// The alert, the hint's line and the status name the cause of the latest failure: when it changes
// during a streak, what was said of the earlier one no longer holds.
TEST(SyncHealth, TheLatestCauseIsTheOneShown) {
  Health h;
  SyncHealth health(h.path(), h.clock, h.shown);
  EXPECT_EQ(healthLine(health.status()), QString());
  Health::failedWith(health, "O serviço em http://x:80 não conhece o e-mail a@b.example: confira");
  h.clock.set(h.clock.now().addSecs(600));
  Health::failedWith(health, "O serviço em http://x:80 está no limite de pedidos agora");
  h.clock.set(h.clock.now().addSecs(600));
  Health::failedWith(health, "Não foi possível enviar ao serviço: confira api= do app.ini");
  EXPECT_EQ(h.shown.seen, QStringList({"Sincronização falhando desde 25/06 14:03: Não foi "
                                       "possível enviar ao serviço: confira api= do app.ini"}));
  EXPECT_EQ(healthLine(h.shown.last),
            "Falhando desde 25/06 14:03: Não foi possível enviar ao serviço: confira api= do "
            "app.ini");
  EXPECT_EQ(statusReport(h.shown.last, h.clock.now(), "/l").lines.first(),
            "CRÍTICO: 3 falha(s) seguida(s) desde 25/06/2025 14:03:00: Não foi possível enviar ao "
            "serviço: confira api= do app.ini");
  EXPECT_EQ(readSyncStatus(h.path()).cause,
            "Não foi possível enviar ao serviço: confira api= do app.ini");

  // Alerted already, the same cause is not told again; another one is.
  Health::failedWith(health, "Não foi possível enviar ao serviço: confira api= do app.ini");
  Health::failedWith(health, "O serviço em http://x:80 está no limite de pedidos agora");
  EXPECT_EQ(h.shown.seen.size(), 2);
  EXPECT_EQ(h.shown.seen.last(),
            "Sincronização falhando desde 25/06 14:03: O serviço em http://x:80 está no limite de "
            "pedidos agora");

  // A refusal without a reason leaves the streak's first failure line, as before.
  Health::cycle(health, false);
  EXPECT_EQ(health.status().cause, QString());
  EXPECT_EQ(healthLine(health.status()), "Falhando desde 25/06 14:03: ERRO AO ENVIAR DADOS");

  Health::cycle(health, true);
  EXPECT_EQ(healthLine(health.status()), "Última sincronização: 25/06/2025 14:23");
  EXPECT_EQ(readSyncStatus(h.path()).cause, QString());
}

// A status written before the cause was kept reads as it did.
TEST(StatusFile, OneWithoutACauseLoadsAsBefore) {
  QTemporaryDir dir;
  const QString path = dir.filePath("status.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"ultimoCiclo": "2025-06-25T14:03:00", "sucesso": false, "falhasSeguidas": 1,
                 "falhandoDesde": "2025-06-25T14:03:00", "primeiraFalha": "Falha ao conectar Banco Local"})");
  file.close();
  const SyncStatus status = readSyncStatus(path);
  EXPECT_EQ(status.cause, QString());
  EXPECT_EQ(shownFailure(status), "Falha ao conectar Banco Local");
}

// A count the program never writes is no status to trust: it must not read as OK, nor print a
// negative number of minutes.
TEST(StatusFile, CountsThatTheProgramNeverWritesAreRefused) {
  const struct {
    const char *name;
    QByteArray json;
    QString refused; // the key named; empty when the file is read
  } cases[] = {
      {"counts as written",
       R"({"sucesso": false, "falhasSeguidas": 2, "intervaloMinutos": 10})",
       {}},
      {"a quoted count", R"({"sucesso": false, "falhasSeguidas": "3"})", "falhasSeguidas"},
      {"a negative count", R"({"sucesso": false, "falhasSeguidas": -1})", "falhasSeguidas"},
      {"a fraction", R"({"sucesso": false, "falhasSeguidas": 1.5})", "falhasSeguidas"},
      {"a huge count", R"({"sucesso": false, "falhasSeguidas": 1e12})", "falhasSeguidas"},
      {"an interval beyond the timer", R"({"intervaloMinutos": 9e18})", "intervaloMinutos"},
      {"a quoted yes", R"({"sucesso": "true"})", "sucesso"},
  };
  for (const auto &c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("status.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.json);
    file.close();
    try {
      const SyncStatus status = readSyncStatus(path);
      EXPECT_TRUE(c.refused.isEmpty()) << c.name << ": read";
      EXPECT_EQ(status.failureStreak, 2) << c.name;
    } catch (const Error &e) {
      EXPECT_FALSE(c.refused.isEmpty()) << c.name << ": " << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(path)) << c.name;
      EXPECT_TRUE(e.message().contains('"' + c.refused + '"')) << e.message().toStdString();
    }
  }
}

// A document accepted while a job failed is a success that says which job failed; the next clean
// success forgets it.
TEST(SyncHealth, ACycleWhoseJobFailedIsASuccessWithItsFailure) {
  Health h;
  SyncHealth health(h.path(), h.clock, h.shown);
  Health::cycle(health, true,
                {"Erro na sicronização de Vendas.", "Erro na sicronização de lucro."});
  EXPECT_TRUE(health.status().lastSucceeded);
  EXPECT_EQ(health.status().failureStreak, 0);
  EXPECT_EQ(health.status().failedJob, "Erro na sicronização de Vendas.");
  EXPECT_EQ(readSyncStatus(h.path()).failedJob, "Erro na sicronização de Vendas.");
  Health::cycle(health, true);
  EXPECT_TRUE(readSyncStatus(h.path()).failedJob.isEmpty());
}

// Monitoring must not trust a status the program can no longer replace: its old outcome stays.
TEST(StatusFile, OneTheProgramCannotReplaceIsNamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("status.json");
  EXPECT_EQ(statusFileUnwritable(path), QString()) << "no file yet";
  writeSyncStatus(path, SyncStatus{});
  EXPECT_EQ(statusFileUnwritable(path), QString());
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  EXPECT_EQ(statusFileUnwritable(path),
            "o arquivo de estado " + path + " é somente leitura: os ciclos não podem gravar nele.");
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
      {"the document went out but a job failed",
       [&] {
         auto s = fine;
         s.failedJob = "Erro na sicronização de Vendas.";
         return s;
       }(),
       now, 1,
       "ALERTA: a última sincronização, em 25/06/2025 13:58:00, enviou o documento, mas uma "
       "tarefa falhou: Erro na sicronização de Vendas."},
      {"control characters are shown, not sent to the terminal",
       [&] {
         auto s = failing(1);
         s.firstFailure = "Falha\x1b[2J\r\nfim";
         return s;
       }(),
       now, 1,
       "ALERTA: 1 falha(s) seguida(s) desde 25/06/2025 13:57:00: Falha\\x1B[2J\\x0D\\x0Afim"},
      {"a failure without a streak", failing(0), now, 3,
       "DESCONHECIDO: o estado é inconsistente: o último ciclo falhou e não há falhas seguidas."},
      {"a success with a streak",
       [&] {
         auto s = fine;
         s.failureStreak = 2;
         return s;
       }(),
       now, 3,
       "DESCONHECIDO: o estado é inconsistente: o último ciclo teve sucesso com 2 falha(s) "
       "seguida(s)."},
      {"a success stamped in the future", fine, before.addDays(-2), 3,
       "DESCONHECIDO: o estado registra 25/06/2025 13:58:00, depois de agora (23/06/2025 "
       "13:58:00): o relógio do sistema mudou?"},
      {"a clock a minute behind is no reason to distrust it", fine, before.addSecs(-60), 0,
       "OK: a última sincronização, em 25/06/2025 13:58:00, teve sucesso."},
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

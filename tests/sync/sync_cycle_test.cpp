#include "common/error.h"
#include "support/online_platform.h"
#include "sync/sync_cycle.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// Everything the cycle does, in one ordered list.
struct Recorder final : CycleJobs, FrontEnd, TimerSwitch {
  // Not every call is listed: a plain open of the local database, its closing, and the document
  // and switch shown on screen are left out or kept in fields of their own, so the expected lists
  // stay short.
  QStringList events;
  bool uploadAccepted = true;
  bool answerYes = false;
  bool saveFails = false;
  bool window = true;
  bool jobFails = false;           // every job raises, as no job of the program may
  QStringList failingJobs;         // jobs that report a failure
  std::function<void()> duringJob; // runs inside every job, like a message box's own loop
  LocalDatabaseState localDatabase = LocalDatabaseState::Open;
  QString document = QStringLiteral("{\"doc\":1}");
  QStringList posted; // the documents handed to the upload

  // A job runs, and did its work unless its name is among the failing ones.
  JobResult job(const QString &name) {
    // The name is recorded before the callback and the failure flags act, so a job that raises
    // still appears in the list.
    events << name;
    if (duringJob)
      duringJob();
    if (jobFails)
      throw Error("falha inesperada em " + name);
    if (failingJobs.contains(name))
      return "Erro em " + name;
    return std::nullopt;
  }
  LocalDatabaseState openLocalDatabase() override {
    // Only the unusual states leave an event; a database that was open already is the normal case.
    if (localDatabase != LocalDatabaseState::Open)
      events << "openLocalDatabase";
    return localDatabase;
  }
  JobResult run(MirrorJob mirror) override {
    return job(mirror == MirrorJob::deleteImplausibleSales ? QStringLiteral("delete")
                                                           : jobName(mirror));
  }
  BuiltDocument GerarJSON() override {
    // The job's result is dropped, so failingJobs has no effect on this one. An empty document is
    // what makes it fail.
    job("GerarJSON");
    return {document, document.isEmpty() ? JobResult("Falha ao Criar JSON") : std::nullopt};
  }
  void releaseLocalDatabase() override { events << "releaseLocalDatabase"; }
  int closes = 0; // the local database closed until the next cycle
  void closeLocalDatabase() override { ++closes; }
  JobResult insere_dados(const QString &text) override {
    // As with GerarJSON, failingJobs has no effect here; uploadAccepted decides. When jobFails is
    // set, job() raises and nothing is added to posted.
    job("insere_dados");
    posted << text;
    // A refused upload is a failure with an empty message: the result holds a value, but its text
    // is empty, so Outcomes does not list it among the job failures.
    return uploadAccepted ? std::nullopt : JobResult(QString());
  }

  void mensagens(const QString &m) override { events << "mensagens: " + m; }
  void setEnabled(bool on) override { events << (on ? "TimeGo on" : "TimeGo off"); }
  // The cycle logs to the agent's log, which shows it here and keeps it in the file: a line here
  // would be missing from the file.
  void append(const QString &line) override { events << "pane: " + line; }
  void salvaConfiguracoes(bool ligado) override {
    events << QStringLiteral("salva ") + (ligado ? u'S' : u'N');
    if (saveFails)
      throw Error("Não foi possível gravar no arquivo app.ini");
  }
  void closeMainWindow() override { events << "close"; }
  void restart() override { events << "restart"; }
  bool hasWindow() const override { return window; }
  void rereadAppParameters() override { events << "rereadAppParameters"; }
  void localDatabaseReopened() override { events << "localDatabaseReopened"; }
  QString shown; // the document a person sees
  bool desligarShown = false;
  void showDocument(const QString &document) override { shown = document; }
  QString shownDocument() const override { return shown; }
  void showSwitchedOn() override { desligarShown = true; }

  void showMessage(const QString &text) override {
    events << "box: " + text;
    // A message box runs an event loop of its own, so the callback may start ticks and clicks from
    // here as well as from a job.
    if (duringJob)
      duringJob();
  }
  bool askYesNo(const QString &title, const QString &question) override {
    events << "ask: " + title + " | " + question;
    return answerYes;
  }
};

// Turns each report into one line, such as "succeeded [produtos: Erro em produtos]" or "failed:
// Erro ao enviar os dados.", so that a test can compare whole sequences.
struct Outcomes final : CycleOutcomes {
  QStringList seen;
  void cycleStarted(CycleKind kind) override {
    seen << (kind == CycleKind::Timed ? "started timed" : "started manual");
  }
  void cycleEnded(bool sent, const QList<JobFailure> &failures, const QString &notice) override {
    QString failed; // the failures that logged a line of their own
    for (const JobFailure &failure : failures)
      if (!failure.message.isEmpty())
        failed += " [" + failure.job + ": " + failure.message + "]";
    seen << (sent ? "succeeded" : "failed: " + notice) + failed;
  }
};

// A cycle with its surroundings in their plain state: online, at 14:03:07 and so within working
// hours, each job succeeding and the upload accepted. Tests change the fields after construction,
// and the cycle sees the change when it next runs.
struct Fixture {
  Recorder rec;
  Options options;
  test::OnlinePlatform platform;
  FixedClock clock{QDateTime(QDate(2025, 6, 25), QTime(14, 3, 7))};
  MemoryLog log;
  PrincipalValues values;
  StopRequest stop;
  Outcomes outcomes;
  // Comes last because its initialiser uses the members above, which have to be constructed first.
  // The recorder is passed three times, once for each interface it implements.
  SyncCycle cycle{rec,
                  rec,
                  options,
                  values,
                  Environment{.folders = {},
                              .executablePath = {},
                              .stateFolder = {},
                              .platform = platform,
                              .clock = clock,
                              .stop = stop},
                  log,
                  outcomes,
                  rec};
};

// The order within these lists counts: the tests compare them with the recorded events position by
// position.
const QStringList kVendasJobs{"TotalVendas", "TotalVendasFICAL", "TotalVendasDIA", "lucratividade",
                              "formadepagamento"};
const QStringList kContasJobs{"contasapagar", "receber", "ficha_cliente"};
const QStringList kSuccessLog{"Sincronização foi feita com sucesso.", "25/06/2025 - 14:03:07", ""};

TEST(ManualCycle, NoOptionsOnlyBuildsAndPostsTheDocument) {
  Fixture f;
  EXPECT_EQ(f.cycle.runManual(), ManualResult::Accepted);
  EXPECT_EQ(f.rec.events,
            QStringList({"GerarJSON", "insere_dados", "mensagens: Nova sincronização :)"}));
  EXPECT_EQ(f.log.lines(), kSuccessLog);
  // One and the same text reaches the screen, the shared values and the upload.
  EXPECT_EQ(f.rec.shown, "{\"doc\":1}");
  EXPECT_EQ(f.values.json, "{\"doc\":1}");
  EXPECT_EQ(f.rec.posted, QStringList({"{\"doc\":1}"}));
}

// A run that ends after its cycle lets the local database go between the document and its post;
// one that goes on keeps it, and a document that was not built is not posted, so nothing is let go.
TEST(ManualCycle, TheLastCycleLetsTheDatabaseGoBeforeThePost) {
  Fixture last;
  EXPECT_EQ(last.cycle.runManual(LocalDatabaseAfterDocument::Released), ManualResult::Accepted);
  EXPECT_EQ(last.rec.events, QStringList({"GerarJSON", "releaseLocalDatabase", "insere_dados",
                                          "mensagens: Nova sincronização :)"}));
  Fixture unbuilt;
  // An empty document is how the recorder says that it could not be built.
  unbuilt.rec.document.clear();
  EXPECT_EQ(unbuilt.cycle.runManual(LocalDatabaseAfterDocument::Released), ManualResult::NotSent);
  EXPECT_FALSE(unbuilt.rec.events.contains("releaseLocalDatabase"));
}

TEST(ManualCycle, RunsTheTickedJobsInOrderAndNeverTheCleanup) {
  // Both stock options together are left out, since that is the conflict tested further down. The
  // third row shows one stock option running along with the other groups.
  const struct {
    bool vendas, contas, und, geral;
  } cases[] = {{true, false, false, false},
               {false, true, false, false},
               {true, true, true, false},
               {false, false, false, true}};
  for (const auto &c : cases) {
    Fixture f;
    f.options.set(option::VendasApp, c.vendas);
    f.options.set(option::PagareReceber, c.contas);
    f.options.set(option::Estoque_UND, c.und);
    f.options.set(option::Estoque_GERAL, c.geral);
    f.cycle.runManual();
    QStringList expected;
    if (c.vendas)
      expected << kVendasJobs;
    if (c.contas)
      expected << kContasJobs;
    // Either stock option leads to the same single job, "produtos".
    if (c.und || c.geral)
      expected << "produtos";
    expected << "GerarJSON"
             << "insere_dados"
             << "mensagens: Nova sincronização :)";
    EXPECT_EQ(f.rec.events, expected);
  }
}

TEST(ManualCycle, OptionsAreReadWhenTheCycleReachesThem) {
  Fixture f;
  f.options.set(option::VendasApp, true);
  // The option is off when the cycle starts and goes on during the first sales job, so it counts
  // only if the cycle reads it after the sales jobs.
  f.rec.duringJob = [&] { f.options.set(option::PagareReceber, true); };
  f.cycle.runManual();
  // The five sales jobs take positions 0 to 4, so the three account jobs are expected at 5 to 7.
  EXPECT_EQ(f.rec.events.mid(5, 3), kContasJobs);
}

TEST(ManualCycle, RejectedUploadNotifiesAndLogs) {
  Fixture f;
  f.rec.uploadAccepted = false;
  EXPECT_EQ(f.cycle.runManual(), ManualResult::NotSent);
  EXPECT_EQ(f.rec.events.last(), "mensagens: Erro ao enviar os dados.");
  EXPECT_EQ(f.log.lines(), QStringList({"Erro ao enviar os dados.", "25/06/2025 - 14:03:07", ""}));
}

TEST(ManualCycle, OfflineDoesNothing) {
  Fixture f;
  f.platform.online = false;
  EXPECT_EQ(f.cycle.runManual(), ManualResult::Offline);
  EXPECT_TRUE(f.rec.events.isEmpty());
  EXPECT_TRUE(f.log.lines().isEmpty());
}

TEST(ManualCycle, StockConflictSwitchesOffAndStillPostsTheDocument) {
  // Both answers are tried because the answer changes only whether "restart" comes before "close".
  // The recorder merely notes these two calls, so the cycle carries on to the post; "produtos"
  // does not run either way.
  for (const bool yes : {false, true}) {
    Fixture f;
    f.rec.answerYes = yes;
    f.options.set(option::Estoque_UND, true);
    f.options.set(option::Estoque_GERAL, true);
    f.cycle.runManual();
    QStringList expected{"box: Não é permitido selecionar ambos os estoques ao mesmo tempo.",
                         "TimeGo off", "salva N",
                         "ask: Sincronizador - DeashBoard | tudo certo! Deseja reiniciar o "
                         "aplicativo?"};
    if (yes)
      expected << "restart";
    expected << "close"
             << "GerarJSON"
             << "insere_dados"
             << "mensagens: Nova sincronização :)";
    EXPECT_EQ(f.rec.events, expected);
    // Both options are cleared, not just one, so the next cycle does not meet the conflict again.
    EXPECT_FALSE(f.options[option::Estoque_UND]);
    EXPECT_FALSE(f.options[option::Estoque_GERAL]);
  }
}

// Without a window nobody is there to switch automatic synchronisation off: the conflict is a log
// line, the stock job is skipped, the settings stay as they are and the document still goes out.
TEST(ManualCycle, StockConflictWithoutAWindowLeavesTheSettingsAlone) {
  Fixture f;
  f.rec.window = false;
  f.options.set(option::Estoque_UND, true);
  f.options.set(option::Estoque_GERAL, true);
  EXPECT_EQ(f.cycle.runManual(), ManualResult::Accepted);
  // Compared with the case that has a window, "salva N", the question and "close" are missing,
  // while the box and "TimeGo off" remain.
  EXPECT_EQ(
      f.rec.events,
      QStringList({"box: Não é permitido selecionar ambos os estoques ao mesmo tempo.",
                   "TimeGo off", "GerarJSON", "insere_dados", "mensagens: Nova sincronização :)"}));
}

// Whatever raises inside a cycle, its outcome is reported and a timed cycle re-arms the timer;
// the error itself goes on to the front-end.
TEST(Cycles, AnErrorThatLeavesACycleIsStillReported) {
  const struct {
    const char *name;
    bool saveFails, jobFails;
    QString reported;
  } cases[] = {
      {"the stock conflict's save is refused", true, false,
       "failed: Não foi possível gravar no arquivo app.ini"},
      {"a job raises", false, true, "failed: falha inesperada em TotalVendas"},
  };
  for (const auto &c : cases) {
    Fixture manual;
    manual.rec.saveFails = c.saveFails;
    manual.rec.jobFails = c.jobFails;
    // Sales are ticked only in the row where jobs raise, so that row fails at TotalVendas, before
    // the stock step. In the other row no job runs ahead of the conflict, and the refused save is
    // what raises.
    manual.options.set(option::VendasApp, c.jobFails);
    manual.options.set(option::Estoque_UND, true);
    manual.options.set(option::Estoque_GERAL, true);
    EXPECT_THROW(manual.cycle.runManual(), Error) << c.name;
    EXPECT_EQ(manual.outcomes.seen, QStringList({"started manual", c.reported})) << c.name;
    EXPECT_FALSE(manual.rec.events.contains("insere_dados")) << c.name;
    // The running mark has to be cleared on the way out of an exception too; left set, it would
    // make later ticks and clicks be skipped.
    EXPECT_FALSE(manual.cycle.running()) << c.name;
  }
  Fixture timed;
  // A timed cycle starts with the cleanup, so "delete" is the job that raises here, with no
  // options needed.
  timed.rec.jobFails = true;
  EXPECT_THROW(timed.cycle.runTimed(), Error);
  EXPECT_EQ(timed.outcomes.seen,
            QStringList({"started timed", "failed: falha inesperada em delete"}));
  EXPECT_EQ(timed.rec.events.last(), "TimeGo on");
}

TEST(TimedCycle, WorkingHoursDecideWhetherJobsRun) {
  // The hours include their start and exclude their end: 07:00:00 works and 22:00:00 does not,
  // with one second before each bound tested as well.
  const std::pair<QTime, bool> ticks[] = {{QTime(6, 59, 59), false},
                                          {QTime(7, 0), true},
                                          {QTime(21, 59, 59), true},
                                          {QTime(22, 0), false},
                                          {QTime(0, 0), false}};
  for (const auto &[at, works] : ticks) {
    Fixture f;
    f.clock.set(QDateTime(QDate(2025, 6, 25), at));
    f.cycle.runTimed();
    // The timer is switched off and on again even when the hour forbids the work; without the
    // second step no further tick would come.
    const QStringList expected = works ? QStringList{"TimeGo off",
                                                     "delete",
                                                     "GerarJSON",
                                                     "insere_dados",
                                                     "mensagens: Nova sincronização :)",
                                                     "TimeGo on"}
                                       : QStringList{"TimeGo off", "TimeGo on"};
    EXPECT_EQ(f.rec.events, expected) << at.toString().toStdString();
  }
}

TEST(TimedCycle, CleanupComesFirstOfAllJobs) {
  Fixture f;
  f.options.set(option::VendasApp, true);
  f.options.set(option::PagareReceber, true);
  f.options.set(option::Estoque_GERAL, true);
  f.cycle.runTimed();
  // The manual order holds here as well, with "delete" put before it and the timer switched around
  // the whole.
  const QStringList expected = QStringList{"TimeGo off", "delete"} + kVendasJobs + kContasJobs +
                               QStringList{"produtos", "GerarJSON", "insere_dados",
                                           "mensagens: Nova sincronização :)", "TimeGo on"};
  EXPECT_EQ(f.rec.events, expected);
  EXPECT_EQ(f.log.lines(), kSuccessLog);
}

TEST(TimedCycle, RejectedUploadNotifiesWithoutALogEntry) {
  Fixture f;
  f.rec.uploadAccepted = false;
  f.cycle.runTimed();
  // A timed cycle words the refusal differently from a manual one, and leaves no log line where
  // the manual one writes three.
  EXPECT_TRUE(f.rec.events.contains("mensagens: ERRO AO ENVIAR DADOS"));
  EXPECT_TRUE(f.log.lines().isEmpty());
}

TEST(TimedCycle, OfflineTickRearmsTheTimer) {
  Fixture f;
  f.platform.online = false;
  f.cycle.runTimed();
  EXPECT_EQ(f.rec.events, QStringList({"TimeGo off", "TimeGo on"}));
  // The same cycle object is used again, to show that an offline tick leaves nothing behind that
  // would block the next one.
  f.platform.online = true;
  f.cycle.runTimed();
  EXPECT_TRUE(f.rec.events.contains("insere_dados"));
}

TEST(TimedCycle, StockConflictKeepsTheTimerRunning) {
  Fixture f;
  f.options.set(option::Estoque_UND, true);
  f.options.set(option::Estoque_GERAL, true);
  f.cycle.runTimed();
  // The second "TimeGo off" comes from the conflict. The end of the cycle still switches the timer
  // on, so the last word is "TimeGo on".
  EXPECT_EQ(f.rec.events,
            QStringList({"TimeGo off", "delete",
                         "box: Não é permitido selecionar ambos os estoques ao mesmo tempo.",
                         "TimeGo off", "GerarJSON", "insere_dados",
                         "mensagens: Nova sincronização :)", "TimeGo on"}));
}

TEST(Cycles, ATickOrClickInsideARunningCycleIsSkipped) {
  Fixture f;
  f.options.set(option::Estoque_UND, true);
  f.options.set(option::Estoque_GERAL, true);
  // Called from the message box and from each job. If the inner calls were not skipped, they would
  // reach this callback again and recurse without end.
  f.rec.duringJob = [&] {
    f.cycle.runTimed();
    f.cycle.runManual();
    EXPECT_EQ(f.rec.closes, 0); // nor does a skipped one close the database under the running one
  };
  f.cycle.runManual();
  EXPECT_EQ(f.rec.closes, 1);
  EXPECT_EQ(f.rec.events.count("GerarJSON"), 1);
  // The outer cycle is manual and does not touch the timer at its end, so a "TimeGo on" could only
  // come from an inner timed tick that was not skipped.
  EXPECT_FALSE(f.rec.events.contains("TimeGo on"));
  EXPECT_FALSE(f.cycle.running());
}

// A cycle that cannot build its document, or reach the local database, never posts and fails
// the way a refused post does; a database opened again first reads what start-up reads.
TEST(Cycles, FailuresBeforeTheUploadPostNothing) {
  // One table serves both kinds of cycle: whether its events contain "insere_dados" decides if a
  // post is expected, and the timed run is checked against that as well.
  const struct {
    const char *name;
    LocalDatabaseState database;
    QString document;
    QStringList manualEvents;
  } cases[] = {
      {"document failed",
       LocalDatabaseState::Open,
       QString(),
       {"GerarJSON", "mensagens: Erro ao enviar os dados."}},
      {"database unreachable",
       LocalDatabaseState::Unreachable,
       QStringLiteral("{}"),
       {"openLocalDatabase", "mensagens: Erro ao enviar os dados."}},
      {"database reopened",
       LocalDatabaseState::Reopened,
       QStringLiteral("{}"),
       {"openLocalDatabase", "rereadAppParameters", "localDatabaseReopened", "GerarJSON",
        "insere_dados", "mensagens: Nova sincronização :)"}},
  };
  for (const auto &c : cases) {
    Fixture manual;
    manual.rec.localDatabase = c.database;
    manual.rec.document = c.document;
    const bool posted = c.manualEvents.contains("insere_dados");
    EXPECT_EQ(manual.cycle.runManual() == ManualResult::Accepted, posted) << c.name;
    EXPECT_EQ(manual.rec.events, c.manualEvents) << c.name;

    Fixture timed;
    timed.rec.localDatabase = c.database;
    timed.rec.document = c.document;
    timed.cycle.runTimed();
    EXPECT_EQ(timed.rec.events.contains("insere_dados"), posted) << c.name;
    EXPECT_EQ(timed.rec.events.contains("mensagens: ERRO AO ENVIAR DADOS"), !posted) << c.name;
    EXPECT_EQ(timed.rec.events.last(), "TimeGo on") << c.name;
  }
}

// Asked to end in the middle of a cycle, the jobs still to come and the post are given up.
TEST(Cycles, AStopRequestAbandonsTheRestOfTheCycle) {
  Fixture f;
  f.options.set(option::VendasApp, true);
  f.options.set(option::PagareReceber, true);
  // The request is made in the first sales job, yet all five sales jobs are expected: the group
  // runs to its end, and then the account jobs, the document and the post are dropped. The run
  // counts as not sent.
  f.rec.duringJob = [&] { f.stop.request(); };
  EXPECT_EQ(f.cycle.runManual(), ManualResult::NotSent);
  EXPECT_EQ(f.rec.events, kVendasJobs + QStringList{"mensagens: Erro ao enviar os dados."});
}

// Cycles that ran are reported with their kind and outcome; ticks and clicks that did no work are
// not cycles.
TEST(Cycles, ReportTheirOutcome) {
  Fixture f;
  f.cycle.runManual();
  f.rec.uploadAccepted = false;
  f.cycle.runManual();
  f.cycle.runTimed();
  // From here on nothing adds a report: a timed tick at 22:00 is outside working hours, the manual
  // click is offline, and a resend is not a cycle. Six calls therefore give three pairs of lines,
  // or fewer where no cycle starts: here three cycles and six lines.
  f.clock.set(QDateTime(QDate(2025, 6, 25), QTime(22, 0)));
  f.cycle.runTimed();
  f.platform.online = false;
  f.cycle.runManual();
  f.cycle.resend();
  EXPECT_EQ(f.outcomes.seen, QStringList({"started manual", "succeeded", "started manual",
                                          "failed: Erro ao enviar os dados.", "started timed",
                                          "failed: ERRO AO ENVIAR DADOS"}));
}

// However a cycle that ran ends, it closes the local database for the next one to open; ticks and
// clicks that did no work leave it alone.
TEST(Cycles, CloseTheLocalDatabaseWhenTheyEnd) {
  Fixture f;
  f.cycle.runManual();
  f.rec.uploadAccepted = false;
  f.cycle.runManual();
  f.rec.localDatabase = LocalDatabaseState::Unreachable;
  f.cycle.runTimed();
  f.rec.localDatabase = LocalDatabaseState::Open;
  f.rec.jobFails = true;
  EXPECT_THROW(f.cycle.runTimed(), Error);
  // One close for each cycle that ran: accepted, refused, database unreachable, and ended by an
  // exception.
  EXPECT_EQ(f.rec.closes, 4);
  f.clock.set(QDateTime(QDate(2025, 6, 25), QTime(22, 0)));
  f.cycle.runTimed();
  f.platform.online = false;
  f.cycle.runManual();
  EXPECT_EQ(f.rec.closes, 4);
}

// Each job that did not do its work is reported by name with its first line, in the order the
// jobs ran, whether the document went out or not.
TEST(Cycles, ReportTheJobsThatFailed) {
  Fixture f;
  f.options.set(option::VendasApp, true);
  f.options.set(option::Estoque_GERAL, true);
  f.rec.failingJobs = QStringList{"TotalVendasDIA", "produtos"};
  EXPECT_EQ(f.cycle.runManual(), ManualResult::Accepted);
  // failingJobs is still set, but no job is reached in this second run. The unreachable database
  // is reported as a failure under the name "Banco Local" instead.
  f.rec.localDatabase = LocalDatabaseState::Unreachable;
  EXPECT_EQ(f.cycle.runManual(), ManualResult::NotSent);
  EXPECT_EQ(f.outcomes.seen,
            QStringList({"started manual",
                         "succeeded [TotalVendasDIA: Erro em TotalVendasDIA] [produtos: Erro em "
                         "produtos]",
                         "started manual",
                         "failed: Erro ao enviar os dados. [Banco Local: Falha ao conectar Banco "
                         "Local]"}));
}

TEST(Resend, OnlyPostsTheDocumentLastShown) {
  Fixture f;
  // Being offline does not hold a resend back: it posts what is on screen without building a
  // document, notifying or logging.
  f.platform.online = false;
  f.rec.shown = QStringLiteral("{\"mostrado\":1}");
  f.cycle.resend();
  EXPECT_EQ(f.rec.events, QStringList({"insere_dados"}));
  EXPECT_EQ(f.rec.posted, QStringList({"{\"mostrado\":1}"}));
  EXPECT_TRUE(f.log.lines().isEmpty());
}

TEST(Switches, LigarSavesAndShowsDesligarWithoutStartingTheTimer) {
  Fixture f;
  f.cycle.switchOn();
  // The list holds the save alone, with no "TimeGo on": switching on changes the setting and the
  // screen, not the timer.
  EXPECT_EQ(f.rec.events, QStringList({"salva S"}));
  EXPECT_TRUE(f.rec.desligarShown);
}

TEST(Switches, RefusedSaveStopsDesligarBeforeTheQuestion) {
  Fixture f;
  f.rec.saveFails = true;
  EXPECT_THROW(f.cycle.switchOff(), Error);
  // The error leaves switchOff() at the save, so neither the question nor "restart" or "close"
  // follows.
  EXPECT_EQ(f.rec.events, QStringList({"salva N"}));
}

} // namespace
} // namespace pontelo

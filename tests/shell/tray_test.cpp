/*
 * Checks how the window moves between open, tray and ended, when balloons appear, and how the
 * outcome of sync cycles shows in the icon, its hint and the alerts. For the window tests, prepare
 * brings a Window to its starting state through the form's own handlers and then empties w.events,
 * so that the list holds just the balloons of the step under test; where sums up the result in one
 * line. The sync health tests run cycles through cxBtn_syncClick against local addresses, with or
 * without a listener. TrayRetry and TrayIcon are also tried on their own, without a window.
 */
#include "support/local_db.h"
#include "support/loopback_listener.h"
#include "window_fixture.h"

#include "common/state_folder.h"
#include "shell/tray_icon.h"
#include "shell/tray_retry.h"
#include "sync/failure_cause.h"
#include "sync/sync_status.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace pontelo::test {
namespace {

// The window state and the tray, in one line.
QString where(Window &w) {
  // Hidden and minimised are reported apart because a window in the tray is both, and a restore
  // has to undo both.
  return QStringLiteral("window %1 %2, tray %3")
      .arg(w.form().isHidden() ? "hidden" : "shown",
           w.form().isMinimized() ? "minimised" : "normal",
           w.find<TrayIcon>("TrayIcon1")->Visible() ? "shown" : "hidden");
}

// A window with the given "ligado", sent to the tray or opened from it.
TForm1 &prepare(Window &w, const QByteArray &ligado, bool open, bool notificacao = false) {
  // The value goes into the file as it is, so an empty one gives the line "ligado=" with nothing
  // after it, the "never set" case below.
  w.writeFile("app.ini", "[config]\r\nligado=" + ligado + "\r\ntempo=10\r\n");
  TForm1 &form = w.create();
  form.abreConfig();
  // Set after abreConfig(), so that loading the settings cannot undo the tick.
  w.find<QCheckBox>("chk_notificacao")->setChecked(notificacao);
  // Runs for an open window too: that one goes to the tray and is then restored, so both starting
  // states come about through the form's handlers.
  form.btFecharClick();
  if (open) {
    form.TrayIcon1DblClick();
    QCoreApplication::processEvents(); // the desktop shows it: the restore is over
  }
  // Drops the balloons of the preparation; without this the exact lists compared in the tests
  // could hold entries they did not cause.
  w.events.clear();
  return form;
}

TEST(Notifications, BalloonShowsInTheTrayAlwaysAndBesideTheOpenWindowWhenAsked) {
  // The third field is the state of the notification box. With the window open and the box ticked,
  // the balloon also brings out the tray icon, which stays shown afterwards.
  const struct {
    const char *name;
    bool open;
    bool notificacao;
    QStringList events;
    const char *after;
  } cases[] = {
      {"open, box unticked", true, false, {}, "window shown normal, tray hidden"},
      {"open, box ticked",
       true,
       true,
       {"balloon: Integrador | Nova sincronização :)"},
       "window shown normal, tray shown"},
      {"in the tray, box unticked",
       false,
       false,
       {"balloon: Integrador | Nova sincronização :)"},
       "window hidden minimised, tray shown"},
      {"in the tray, box ticked",
       false,
       true,
       {"balloon: Integrador | Nova sincronização :)"},
       "window hidden minimised, tray shown"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    TForm1 &form = prepare(w, "S", c.open, c.notificacao);
    form.mensagens("Nova sincronização :)");
    EXPECT_EQ(w.events, c.events);
    EXPECT_EQ(where(w), c.after);
    // The text is kept even in the first case, where no balloon appears. A later showing can
    // therefore bring it up again, as the minimise test below expects.
    EXPECT_EQ(w.find<TrayIcon>("TrayIcon1")->BalloonHint(), "Nova sincronização :)");
  }
}

TEST(Notifications, EmptyBalloonShowsNothing) {
  Window w;
  // The window is in the tray, where a text does give a balloon whatever the box says, so here it
  // is the empty text that holds it back.
  TForm1 &form = prepare(w, "S", false);
  form.mensagens("");
  EXPECT_EQ(w.events, QStringList());
}

TEST(WindowStates, MinimiseGoesToTheTrayOnlyWhileSwitchedOn) {
  // Just the capital "S" counts as switched on. With "N", an empty value or "s", minimising ends
  // the program: the application is marked as terminated, while the window and the icon stay as
  // they were.
  const struct {
    const char *name;
    QByteArray ligado;
    QStringList events;
    const char *after;
    bool terminated;
  } cases[] = {
      {"switched on",
       "S",
       {"balloon: Integrador | Erro ao enviar os dados.",
        "balloon: Integrador | DashBoard - SINCRONIZADOR"},
       "window hidden minimised, tray shown",
       false},
      {"switched off", "N", {}, "window shown normal, tray hidden", true},
      {"never set", "", {}, "window shown normal, tray hidden", true},
      {"lower case", "s", {}, "window shown normal, tray hidden", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    TForm1 &form = prepare(w, c.ligado, true);
    // A balloon text left from earlier shows again before the minimise's own notification.
    w.find<TrayIcon>("TrayIcon1")->setBalloonHint("Erro ao enviar os dados.");
    form.ApplicationEvents1Minimize();
    EXPECT_EQ(w.events, c.events);
    EXPECT_EQ(where(w), c.after);
    EXPECT_EQ(w.application.Terminated(), c.terminated);
  }
}

TEST(WindowStates, DesktopMinimiseRunsTheMinimiseHandler) {
  Window w;
  TForm1 &form = prepare(w, "S", true);
  // Minimises through the window state, as a desktop does, instead of calling the handler. The
  // events have to be processed before the result can be read.
  form.setWindowState(Qt::WindowMinimized);
  QCoreApplication::processEvents();
  // One balloon and not two as in the test above, because no earlier text was left in the icon.
  EXPECT_EQ(w.events, QStringList({"balloon: Integrador | DashBoard - SINCRONIZADOR"}));
  EXPECT_EQ(where(w), "window hidden minimised, tray shown");
}

TEST(WindowStates, CloseButtonSendsToTheTrayWithoutBalloon) {
  Window w;
  TForm1 &form = prepare(w, "S", true);
  // A left-over text would show again on a minimise; the close button must reach the same end
  // state without bringing it up.
  w.find<TrayIcon>("TrayIcon1")->setBalloonHint("Nova sincronização :)");
  w.find<QPushButton>("btFechar")->click();
  EXPECT_EQ(w.events, QStringList());
  EXPECT_EQ(where(w), "window hidden minimised, tray shown");
  EXPECT_FALSE(w.application.Terminated());
  (void)form;
}

// The program's own ways of closing the window end it, with the window open or in the tray; a close
// the window manager sends instead goes to the tray (on the real desktop: tests/desktop).
TEST(WindowStates, TheProgramsOwnClosesEndIt) {
  // Each way of closing is a function of the window, so the same step can run on a fresh Window
  // for both starting states, four runs in all.
  const std::vector<std::pair<const char *, std::function<void(Window &)>>> closes{
      {"the tray menu's last item",
       [](Window &w) { w.find<QAction>("SairdaAplicao1")->trigger(); }},
      {"the window's close, as a signal and the restart do", [](Window &w) { w.form().close(); }},
  };
  for (const auto &[how, close] : closes)
    for (const bool open : {true, false}) {
      SCOPED_TRACE(std::string(how) + (open ? ", window open" : ", window in the tray"));
      Window w;
      // Uses "S", with which a minimise would keep the program running, so the end can only come
      // from the close itself.
      prepare(w, "S", open);
      close(w);
      EXPECT_TRUE(w.application.Terminated());
    }
}

TEST(WindowStates, BothWaysBackOpenTheWindow) {
  {
    SCOPED_TRACE("double click on the icon");
    Window w;
    // With "N" a minimise would end the program, but prepare goes through btFecharClick, which
    // sends the window to the tray regardless.
    prepare(w, "N", false);
    auto *icon = w.find<TrayIcon>("TrayIcon1")->findChild<QSystemTrayIcon *>();
    ASSERT_NE(icon, nullptr);
    // The signals are emitted by hand on the Qt icon inside TrayIcon. A single click comes first,
    // to show that the window stays in the tray until the double click.
    Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(where(w), "window hidden minimised, tray shown") << "a single click does nothing";
    Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(where(w), "window shown normal, tray hidden");
    // Restoring by double click leaves the menu caption alone; restoring through the menu, in the
    // next block, changes it.
    EXPECT_EQ(w.find<QAction>("SairdaAplicao1")->text(), "Sair da Aplicação");
  }
  {
    SCOPED_TRACE("the menu");
    Window w;
    prepare(w, "N", false);
    // Set to false beforehand, so that finding it true after the menu item was used proves that
    // the restore set it.
    w.application.setShowMainForm(false);
    auto *last = w.find<QAction>("SairdaAplicao1");
    EXPECT_EQ(last->text(), "Sair da Aplicação");
    w.find<QAction>("RestaurarAplicao1")->trigger();
    EXPECT_EQ(where(w), "window shown normal, tray hidden");
    EXPECT_TRUE(w.application.ShowMainForm());
    EXPECT_EQ(last->text(), "Minimizar para a bandeja");
    w.form().btFecharClick();
    EXPECT_EQ(last->text(), "Minimizar para a bandeja") << "the caption stays once changed";
    // Checked just before the last trigger, so that the end seen after it is known to come from
    // the menu item and not from going to the tray.
    EXPECT_FALSE(w.application.Terminated());
    last->trigger();
    EXPECT_TRUE(w.application.Terminated()) << "the item ends the program whatever its caption";
  }
}

TEST(TrayRetry, TriesForAboutHalfAMinuteUntilTheTrayAppears) {
  // For "appears after ten seconds", nine attempts get false and the tenth gets true, which shows
  // the icon and ends the series. For "appears too late", the thirtieth attempt is the last, so
  // the tray that would be there at the thirty-first is not seen.
  const struct {
    const char *name;
    int appearsAt; // attempt at which the tray is there; 0 = never
    int showsAt;   // attempt that shows the icon; 0 = none
    int attempts;  // attempts made in all
  } cases[] = {
      {"appears at the first try", 1, 1, 1},
      {"appears after ten seconds", 10, 10, 10},
      {"appears at the last try", 30, 30, 30},
      {"appears too late", 31, 0, 30},
      {"never appears", 0, 0, 30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TrayRetry retry;
    retry.start();
    int attempt = 0;
    int shownAt = 0;
    // Each pass stands for one tick of the timer, so half a minute is tried without waiting.
    while (retry.pending()) {
      ++attempt;
      // The test for 0 is needed because any attempt number is at least 0: without it, "never
      // appears" would find the tray at the first try.
      if (retry.attempt(c.appearsAt != 0 && attempt >= c.appearsAt))
        shownAt = attempt;
    }
    EXPECT_EQ(shownAt, c.showsAt);
    EXPECT_EQ(attempt, c.attempts);
    // Even with the tray there, a finished series must not show the icon a second time.
    EXPECT_FALSE(retry.attempt(true)) << "nothing after the end";
  }
  // With the thirty attempts of the table this comes to one attempt per second.
  EXPECT_EQ(TrayRetry::kAttempts * TrayRetry::kIntervalMs, 30000);
}

TEST(TrayIcon, KeepsItsStateWithoutATrayHost) {
  int asked = 0;
  // The callback counts how often it is asked and answers that there is no tray.
  TrayIcon icon(
      QIcon(), QIcon(), nullptr,
      [&] {
        ++asked;
        return false;
      },
      nullptr);
  QStringList shown;
  QObject::connect(&icon, &TrayIcon::balloonShown,
                   [&](const QString &title, const QString &text) { shown << title + "|" + text; });
  icon.setBalloonTitle("Integrador");
  icon.setBalloonHint("Nova sincronização :)");
  icon.ShowBalloonHint();
  EXPECT_EQ(shown, QStringList()) << "hidden icon, no balloon";
  icon.setVisible(true);
  // Visible() gives the state that was asked for, not whether a tray displays it, so it is true
  // although the callback answered false.
  EXPECT_TRUE(icon.Visible());
  EXPECT_EQ(asked, 1);
  icon.ShowBalloonHint();
  // The signal is sent although no tray is there to draw the balloon; what matters is that the
  // icon was set visible.
  EXPECT_EQ(shown, QStringList({"Integrador|Nova sincronização :)"}));
  icon.setVisible(false);
  EXPECT_FALSE(icon.Visible());
}

// Three failed cycles in a row raise one alert, whatever the notification box says, and turn the
// icon to its warning; the first success says so once and brings the icon back, and the hint
// tells when the last success was.
TEST(SyncHealthInTheTray, AStreakOfFailuresAlertsOnceAndASuccessRestores) {
  LocalDb db;
  Window w;
  w.useDatabase(db.path());
  w.writeFile("app.ini", "[config]\r\nligado=N\r\nemail=loja@teste.example\r\n"
                         "api=http://127.0.0.1:1/app.php\r\n");
  TForm1 &form = w.start();
  auto *tray = w.find<TrayIcon>("TrayIcon1");
  // The filter keeps the balloons about sync health and leaves out others, such as the minimise
  // notification. Being a function, it reads the list anew at each call.
  const auto alerts = [&] {
    return w.events.filter(QStringLiteral("balloon: Integrador | Sincronização "));
  };
  // Three failures raise the alert; the fourth is there to show that it is not raised again.
  for (int i = 0; i < 4; ++i)
    form.cxBtn_syncClick();
  // The alert and the hint say what to check: the address nobody answers on.
  const QString cause =
      QStringLiteral("Não foi possível enviar ao serviço: confira api= do app.ini "
                     "(http://127.0.0.1:1/app.php). Detalhe: ");
  ASSERT_EQ(alerts().size(), 1);
  // Only the beginning is compared, because the text after "Detalhe: " describes the network error
  // and its wording is not fixed here.
  EXPECT_TRUE(alerts().first().startsWith(
      "balloon: Integrador | Sincronização falhando desde 25/06 14:03: " + cause))
      << alerts().first().toStdString();
  EXPECT_TRUE(tray->Warning());
  EXPECT_TRUE(
      tray->Hint().startsWith("DashBoard - Sincronizador\nFalhando desde 25/06 14:03: " + cause))
      << tray->Hint().toStdString();

  const LoopbackListener service(LoopbackListener::Behaviour::AnswerOne);
  // The address is changed in the widget, whose text reaches the option at once, so the next cycle
  // already goes to the listener.
  w.find<QLineEdit>("edt_api")->setText(
      QStringLiteral("http://127.0.0.1:%1/app.php").arg(service.port()));
  form.cxBtn_syncClick();
  // A second success must add nothing: the count goes from one alert to two, the failure and the
  // recovery, and stays there.
  form.cxBtn_syncClick();
  EXPECT_EQ(alerts().size(), 2);
  EXPECT_EQ(alerts().last(), "balloon: Integrador | Sincronização restabelecida");
  EXPECT_FALSE(tray->Warning());
  EXPECT_EQ(tray->Hint(), "DashBoard - Sincronizador\nÚltima sincronização: 25/06/2025 14:03");
}

// Each reason the service gives reaches the alert, the hint and the status, while the log pane
// keeps the manual cycle's own entry; a service that gives no reason leaves them as they were.
TEST(SyncHealthInTheTray, TheServicesReasonIsTheCauseShown) {
  LocalDb db;
  const QString reasons[] = {"email-desconhecido",
                             "chave-ausente",
                             "chave-recusada",
                             "documento-recusado",
                             "nao-aprovado",
                             "codigo-errado",
                             "limite",
                             "banco-indisponivel",
                             ""};
  for (const QString &reason : reasons) {
    SCOPED_TRACE(reason.toStdString());
    // This listener refuses and passes on the reason; the empty string in the list is the case of
    // a service that gives none.
    const LoopbackListener service(LoopbackListener::Behaviour::AnswerZero, reason.toStdString());
    const QString api = QStringLiteral("http://127.0.0.1:%1/app.php").arg(service.port());
    Window w;
    w.useDatabase(db.path());
    w.writeFile("app.ini",
                "[config]\r\nligado=N\r\nemail=loja@teste.example\r\napi=" + api.toUtf8() + "\r\n");
    TForm1 &form = w.start();
    auto *tray = w.find<TrayIcon>("TrayIcon1");
    // Remembers the length of the log, so that lines written during the start are left out of the
    // comparison.
    const qsizetype before = w.log().size();
    for (int i = 0; i < 3; ++i)
      form.cxBtn_syncClick();
    // refusalCause is given the same address, setting and e-mail as the window, so the expected
    // wording follows the function instead of being repeated here. Without a reason, the general
    // message is the cause.
    const QString shown = reason.isEmpty()
                              ? QStringLiteral("Erro ao enviar os dados.")
                              : refusalCause(reason, {.address = api,
                                                      .setting = QStringLiteral("api"),
                                                      .email = QStringLiteral("loja@teste.example"),
                                                      .keyAcceptedBy = {}});
    QStringList entries;
    // Three cycles of three lines make nine: message, time and empty line. They are the same for
    // all the reasons, as the pane does not name the cause.
    for (int i = 0; i < 3; ++i)
      entries << "Erro ao enviar os dados."
              << "25/06/2025 - 14:03:07" << QString();
    EXPECT_EQ(w.log().mid(before), entries);
    // The whole list is compared, so a second alert would fail as much as a missing one.
    EXPECT_EQ(
        w.events.filter(QStringLiteral("balloon: Integrador | Sincronização ")),
        QStringList({"balloon: Integrador | Sincronização falhando desde 25/06 14:03: " + shown}));
    EXPECT_EQ(tray->Hint(), "DashBoard - Sincronizador\nFalhando desde 25/06 14:03: " + shown);
    // The report is built from the status file on disk, so this also checks that the cycles wrote
    // their outcome there.
    const StatusReport report = statusReport(readSyncStatus(statusFileIn(w.statePath())),
                                             w.clock.now(), QStringLiteral("/l"));
    // The status line gives the year and the seconds, 25/06/2025 14:03:07, where the balloon and
    // the hint shorten the same moment to 25/06 14:03.
    EXPECT_EQ(report.lines.first(),
              "CRÍTICO: 3 falha(s) seguida(s) desde 25/06/2025 14:03:07: " + shown);
  }
}

} // namespace
} // namespace pontelo::test

// The window and the tray icon on a real X11 desktop (scripts/desktop-session.sh: Xvfb, openbox,
// trayer), driven as a person does with xdotool; the program is started as a user starts it. A
// failing case leaves a screenshot in the build folder's desktop-artefacts. The texts Qt draws
// itself (the icon's hint, the menu, the balloon, the pages) are read through the accessibility
// bus.
#include "accessible_texts.h"
#include "service_test.h"
#include "support/loopback_listener.h"
#include "support/missing_service.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>
#include <utility>
#include <vector>

namespace pontelo::test {
namespace {

const QString kCaption = QStringLiteral("Sincronizador - DeashBoard");
const QString kBalloonTitle = QStringLiteral("Integrador");
// The longest two clicks may take to count as one double click in Qt on X11.
constexpr qint64 kDoubleClickMs = 400;

// An X tool's output, trimmed. A loaded machine may hold a tool up for seconds: a tool given up
// too early reads as a window that is not there.
QString runTool(const QString &tool, const QStringList &arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// xdotool's output; empty when it found nothing.
QString xdotool(const QStringList &arguments) {
  return runTool(QStringLiteral("xdotool"), arguments);
}

// Where the window is on the screen, from the X server itself (the window manager's frame left
// out, which xdotool's own geometry does not always do).
QRect geometry(const QString &window) {
  const QString text = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  const auto value = [&](const char *label) {
    const qsizetype at = text.indexOf(QLatin1String(label));
    return at < 0 ? 0
                  : text.mid(at + qsizetype(qstrlen(label))).section(u'\n', 0, 0).trimmed().toInt();
  };
  return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
          value("Height:")};
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000) {
  const QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(50);
  }
  return true;
}

class Desktop : public ServiceTest {
protected:
  void SetUp() override {
    if (qEnvironmentVariable("PONTELO_TEST_DESKTOP") != u"1")
      PONTELO_MISSING_SERVICE("no desktop session (scripts/desktop-session.sh start makes one)");
    ServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(registered(QStringLiteral("mesa@teste.example")));
    folder_.useNewDatabase(QStringLiteral("loja.fdb"));
  }

  void TearDown() override {
    if (HasFailure()) {
      const QString folder = QStringLiteral(PONTELO_BUILD_DIR "/desktop-artefacts");
      QDir().mkpath(folder);
      const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
      QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"),
                         QDir(folder).filePath(QStringLiteral("%1.%2.png")
                                                   .arg(QLatin1String(test->test_suite_name()),
                                                        QLatin1String(test->name())))});
    }
    if (const qint64 again = otherCopy())
      ::kill(pid_t(again), SIGTERM);
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(5000))
        program_.kill();
      program_.waitForFinished();
    }
  }

  // Starts the program as a user does, on the desktop, with automatic sync on or off, and waits
  // for its tray icon.
  void startProgram(bool automaticSync, const QByteArray &moreSettings = {}) {
    folder_.write("app.ini", "[config]\nligado=" + QByteArray(automaticSync ? "S" : "N") +
                                 "\ntempo=10\nemail=mesa@teste.example\napi=" + http().toUtf8() +
                                 "/app.php\n" + moreSettings);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // As a screen reader would have it: the program answers on the accessibility bus.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    folder_.start(program_, {}, environment);
    ASSERT_TRUE(waitUntil([&] { return !trayIcon().isEmpty(); })) << "no tray icon";
  }

  // The icon trayer holds for the program: its window of the program's class that is not the
  // main window.
  QString trayIcon() {
    const QStringList found = xdotool({QStringLiteral("search"), QStringLiteral("--classname"),
                                       QStringLiteral("^pontelo$")})
                                  .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : found) {
      const QRect at = geometry(window);
      if (xdotool({QStringLiteral("getwindowname"), window}) != kCaption && at.width() > 1 &&
          at.width() <= 64)
        return window;
    }
    return {};
  }

  // The program's visible window that is neither the main window nor the tray icon: its menu, a
  // balloon or a message box.
  QRect popupWindow() {
    const QStringList found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--classname"), QStringLiteral("^pontelo$")})
                                  .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : found) {
      const QRect at = geometry(window);
      if (at.height() > 40 && at.width() < 600)
        return at;
    }
    return {};
  }

  QString shownWindow() {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), u'^' + kCaption + u'$'})
        .section(u'\n', 0, 0);
  }

  bool running() { return program_.state() == QProcess::Running; }

  // Asks the program to end, as the session does at log-out; true once it has.
  bool endProgram() {
    program_.terminate();
    return program_.waitForFinished(5000);
  }

  static void click(const QPoint &at, int button = 1) {
    // No --sync: it waits for ever when the pointer is already there.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
             QString::number(button)});
  }

  // Rests the pointer on the tray icon, coming from elsewhere, as a person does to read its hint.
  void hoverTrayIcon() {
    const QPoint icon = geometry(trayIcon()).center();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("400"),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"),
             QString::number(icon.x()), QString::number(icon.y())});
  }

  ShownObjects onScreenNow() { return onScreen(program_.processId()); }

  // Opens the tray menu with the icon's context click and gives what it shows. The program learns
  // of the reader only shortly after the reader starts, so a menu it did not see is opened again.
  ShownObjects openMenu() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ComingOnScreen watch(program_.processId());
      click(geometry(trayIcon()).center(), 3);
      ShownObjects menu;
      if (waitUntil(
              [&] {
                for (const ShownObjects &shown : watch.seen())
                  if (!shown.isEmpty() && shown.first().role == u"popup menu")
                    menu = shown;
                return !menu.isEmpty();
              },
              3000))
        return menu;
      xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    return {};
  }

  static QStringList menuItems(const ShownObjects &menu) {
    QStringList items;
    for (const ShownObject &o : menu)
      if (o.role == u"menu item")
        items.append(o.name);
    return items;
  }

  // The balloon: its title and its text, both shown.
  bool balloonShows(const QString &text) {
    const ShownObjects shown = onScreenNow();
    return shows(shown, QStringLiteral("label"), kBalloonTitle) &&
           shows(shown, QStringLiteral("label"), text);
  }

  // A place of the main window's client area, as the layout gives it.
  QPoint inWindow(int x, int y) {
    const QRect window = geometry(shownWindow());
    return window.topLeft() + QPoint(x, y);
  }

  // Double-clicks the tray icon and waits for the window, then gives what the window manager still
  // reports a moment to arrive. Two clicks are one double click only within kDoubleClickMs, and a
  // loaded machine may hold xdotool up between them: clicks that took longer may have been two
  // single ones, which restore nothing, so they are given again.
  void restoreWindow() {
    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
    const QPoint at = geometry(icon).center();
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("sleep"), QStringLiteral("0.2")});
    for (int attempt = 0; attempt < 5; ++attempt) {
      QElapsedTimer clicking;
      clicking.start();
      xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
               QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
      const bool surelyOneDoubleClick = clicking.elapsed() < kDoubleClickMs;
      if (waitUntil([&] { return !shownWindow().isEmpty(); }, surelyOneDoubleClick ? 20000 : 3000))
        break;
      ASSERT_FALSE(surelyOneDoubleClick) << "not restored";
    }
    ASSERT_FALSE(shownWindow().isEmpty()) << "not restored";
    QThread::msleep(500);
  }

  // "LIGAR" and "DESLIGAR" share one place in the group "Sincronizar Automático" of the first tab.
  void clickSwitch() { click(inWindow(22 + 20 + 190 + 55, 51 + 30 + 276 + 24 + 17)); }

  // A place on a tab's page, as the layout gives it.
  QPoint onPage(int x, int y) { return inWindow(23 + x, 80 + y); }

  void openEmpresaTab() { click(inWindow(247, 63)); }

  // Clicks the tab where it shows and gives its page a moment to come up.
  void clickTab(const QString &caption) {
    click(find(onScreenNow(), QStringLiteral("page tab"), caption).place.center());
    QThread::msleep(300);
  }

  // The document the "JSON" tab shows: the page's only field without a name (the log pane's is
  // named after its group).
  // The document field, by the name a screen reader announces.
  QString jsonPage() {
    for (const ShownObject &o : onScreenNow())
      if (o.role == u"text" && o.name == u"JSON")
        return o.text;
    return {};
  }

  // Clicks into a field and types the text as a person does.
  void typeInto(const QPoint &field, const QString &text) {
    click(field);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
  }

  QString settings() {
    QFile file(folder_.path("app.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Another copy of the program from the same folder, started by this one: its pid, 0 when none.
  // Started as "pontelo", it runs as the window program that took that process's place.
  qint64 otherCopy() {
    const QString executable = QFileInfo(folder_.path("pontelo-tray")).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (number && pid != program_.processId() &&
          QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == executable)
        return pid;
    }
    return 0;
  }

  void closeToTray() {
    click(inWindow(622 + 29, 6 + 19)); // btFechar
    ASSERT_TRUE(waitUntil([&] { return shownWindow().isEmpty(); })) << "the window stayed";
  }

  // The window manager's close button: the rightmost of the title bar it draws over the window,
  // though the window asks for no buttons.
  QPoint closeButton() {
    const QString window = shownWindow();
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList extents =
        runTool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")})
            .section(u'=', 1)
            .split(u',');
    const int title = extents.size() == 4 ? extents[2].trimmed().toInt() : 0;
    const QRect at = geometry(window);
    return {at.right() - title / 2, at.top() - title / 2};
  }

  QString logFile() {
    QFile file(folder_.path("state/pontelo/pontelo.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  ProgramFolder folder_;
  QProcess program_;
};

TEST_F(Desktop, ADoubleClickOnTheTrayIconRestoresTheWindowEveryTime) {
  for (const bool automaticSync : {false, true}) {
    SCOPED_TRACE(automaticSync ? "automatic sync on" : "automatic sync off");
    startProgram(automaticSync);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NO_FATAL_FAILURE(restoreWindow());
      // What the window manager still reports must not send it away.
      ASSERT_TRUE(running()) << "the program ended";
      ASSERT_FALSE(shownWindow().isEmpty()) << "sent back to the tray";
      closeToTray();
    }
    ASSERT_TRUE(endProgram());
  }
}

// The hint, read from the tip that shows when the pointer rests on the icon after start-up.
TEST_F(Desktop, TheTrayIconShowsItsHint) {
  for (const bool automaticSync : {false, true}) {
    SCOPED_TRACE(automaticSync ? "automatic sync on" : "automatic sync off");
    startProgram(automaticSync);
    hoverTrayIcon();
    const QString hint = QStringLiteral("DashBoard - Sincronizador");
    QString tip;
    waitUntil([&] {
      tip = find(onScreenNow(), QStringLiteral("tool tip")).name;
      return tip == hint;
    });
    EXPECT_EQ(tip, hint);
    ASSERT_TRUE(endProgram());
  }
}

// The hint in each state the status file holds when the program starts: no cycle yet, the last
// success, and a streak of failures with the cause of the latest one.
TEST_F(Desktop, TheHintTellsTheLastSuccessOrWhatIsFailing) {
  const QString cause = QStringLiteral("O serviço em http://127.0.0.1:9 não conhece o e-mail "
                                       "mesa@teste.example: confira \"Email vinculado a empresa\" "
                                       "ou use \"Enviar dados da Empresa\".");
  const struct {
    const char *name;
    QByteArray status; // empty: none
    QString hint;
  } cases[] = {
      {"no cycle yet", {}, QStringLiteral("DashBoard - Sincronizador")},
      {"the last success",
       R"({"ultimoCiclo": "2026-12-18T09:05:00", "sucesso": true,
           "ultimoSucesso": "2026-12-18T09:05:00"})",
       QStringLiteral("DashBoard - Sincronizador\nÚltima sincronização: 18/12/2026 09:05")},
      {"failing",
       QJsonDocument(QJsonObject{{"ultimoCiclo", "2026-12-18T09:15:00"},
                                 {"sucesso", false},
                                 {"ultimoSucesso", "2026-12-18T09:05:00"},
                                 {"falhasSeguidas", 2},
                                 {"falhandoDesde", "2026-12-18T09:10:00"},
                                 {"primeiraFalha", "Erro ao enviar os dados."},
                                 {"causa", cause}})
           .toJson(),
       QStringLiteral("DashBoard - Sincronizador\nFalhando desde 18/12 09:10: ") + cause},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(folder_.path("state/pontelo/status.json"));
    if (!c.status.isEmpty()) {
      QDir().mkpath(folder_.path("state/pontelo"));
      folder_.write("state/pontelo/status.json", c.status);
    }
    startProgram(false);
    hoverTrayIcon();
    QString tip;
    waitUntil([&] {
      tip = find(onScreenNow(), QStringLiteral("tool tip")).name;
      return tip == c.hint;
    });
    EXPECT_EQ(tip, c.hint);
    ASSERT_TRUE(endProgram());
  }
}

// The menu: "Restaurar Aplicação" brings the window back. The last item reads "Sair da Aplicação"
// until then and "Minimizar para a bandeja" from then on, also once the window is back in the tray
// (sent there by a minimise with automatic sync on, by btFechar with it off).
TEST_F(Desktop, TheMenuRestoresTheWindow) {
  const QString restore = QStringLiteral("Restaurar Aplicação");
  for (const bool automaticSync : {false, true}) {
    SCOPED_TRACE(automaticSync ? "automatic sync on" : "automatic sync off");
    startProgram(automaticSync);
    const ShownObjects menu = openMenu();
    ASSERT_EQ(menuItems(menu), (QStringList{restore, QStringLiteral("Sair da Aplicação")}));
    click(find(menu, QStringLiteral("menu item"), restore).place.center());
    ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); })) << "not restored";
    QThread::msleep(500);
    EXPECT_FALSE(shownWindow().isEmpty());

    if (automaticSync) {
      xdotool({QStringLiteral("windowminimize"), shownWindow()});
      ASSERT_TRUE(waitUntil([&] { return shownWindow().isEmpty(); })) << "the window stayed";
    } else {
      closeToTray();
    }
    EXPECT_EQ(menuItems(openMenu()),
              (QStringList{restore, QStringLiteral("Minimizar para a bandeja")}));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(endProgram());
  }
}

// A minimise the desktop does: to the tray with automatic sync on, the end of the program with it
// off.
TEST_F(Desktop, MinimisingFollowsAutomaticSync) {
  for (const bool automaticSync : {true, false}) {
    SCOPED_TRACE(automaticSync ? "automatic sync on" : "automatic sync off");
    startProgram(automaticSync);
    ASSERT_NO_FATAL_FAILURE(restoreWindow());
    // The balloon of start-up went with the icon.
    EXPECT_FALSE(shows(onScreenNow(), QStringLiteral("label"), kBalloonTitle));
    xdotool({QStringLiteral("windowminimize"), shownWindow()});
    if (automaticSync) {
      ASSERT_TRUE(waitUntil([&] { return shownWindow().isEmpty(); }));
      EXPECT_TRUE(waitUntil([&] { return popupWindow().isValid(); })) << "no balloon";
      EXPECT_TRUE(waitUntil([&] {
        return balloonShows(QStringLiteral("DashBoard - SINCRONIZADOR"));
      })) << "not the balloon of the minimise";
      QThread::msleep(500);
      EXPECT_TRUE(running());
      EXPECT_FALSE(trayIcon().isEmpty());
      ASSERT_TRUE(endProgram());
    } else {
      EXPECT_TRUE(program_.waitForFinished(5000)) << "the program goes on";
    }
  }
}

// The window manager's own ways of closing a window, its close button and Alt+F4, send the window
// to the tray as btFechar does, without a balloon, and the program goes on and syncs; the tray
// menu's last item ends it.
TEST_F(Desktop, TheWindowManagersCloseSendsTheWindowToTheTray) {
  const QString success = QStringLiteral("Sincronização foi feita com sucesso.");
  startProgram(true);
  const std::vector<std::pair<const char *, std::function<void()>>> closes{
      {"the close button", [&] { click(closeButton()); }},
      {"Alt+F4",
       [&] {
         xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), shownWindow()});
         xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
       }},
  };
  for (const auto &[how, close] : closes) {
    SCOPED_TRACE(how);
    ASSERT_NO_FATAL_FAILURE(restoreWindow());
    close();
    ASSERT_TRUE(waitUntil([&] { return shownWindow().isEmpty(); })) << "the window stayed";
    EXPECT_FALSE(waitUntil([&] { return popupWindow().isValid(); }, 1500)) << "a balloon showed";
    EXPECT_TRUE(running()) << "the program ended";
    EXPECT_FALSE(trayIcon().isEmpty()) << "no tray icon";
  }

  ASSERT_NO_FATAL_FAILURE(restoreWindow());
  click(inWindow(22 + 177, 464 + 20)); // "Sincronizar com banco web"
  EXPECT_TRUE(waitUntil([&] { return logFile().contains(success); }, 30000))
      << logFile().toStdString();

  closeToTray(); // the icon, and its menu, show while the window is in the tray
  const ShownObjects menu = openMenu();
  const QString last = menuItems(menu).value(1);
  ASSERT_EQ(last, QStringLiteral("Sair da Aplicação"));
  click(find(menu, QStringLiteral("menu item"), last).place.center());
  EXPECT_TRUE(program_.waitForFinished(5000)) << "the program goes on";
  EXPECT_EQ(program_.exitCode(), 0);
}

// The icon is in the tray while the local database is still being attached: a database server
// that takes the connection and never answers holds up only what is read from the database, and
// its failure reaches the log once the client gives up.
TEST_F(Desktop, TheTrayIconShowsWhileTheDatabaseIsBeingAttached) {
  const LoopbackListener silent(LoopbackListener::Behaviour::Silent);
  folder_.write(
      "Banco.ini",
      QStringLiteral("[BD]\nIP=127.0.0.1\nPORT=%1\nPath=/loja.fdb\n").arg(silent.port()).toUtf8());
  startProgram(false);
  ASSERT_TRUE(waitUntil([&] { return silent.accepted() > 0; })) << "the database was never asked";
  const QString failed = QStringLiteral("Falha ao conectar Banco Local");
  EXPECT_FALSE(logFile().contains(failed)) << "the icon waited for the database";
  EXPECT_FALSE(trayIcon().isEmpty());
  // The client's own limit is 15 s.
  EXPECT_TRUE(waitUntil([&] { return logFile().contains(failed); }, 60000))
      << logFile().toStdString();
  EXPECT_TRUE(running());
}

// The button posts the document, the log pane shows the cycle's lines and the "JSON" tab the
// document the service received, in place of the sample it showed before.
TEST_F(Desktop, TheSyncButtonPostsTheDocumentAndLogsIt) {
  const QString success = QStringLiteral("Sincronização foi feita com sucesso.");
  startProgram(false);
  ASSERT_NO_FATAL_FAILURE(restoreWindow());
  clickTab(QStringLiteral("JSON"));
  const QString sample = jsonPage();
  ASSERT_FALSE(sample.isEmpty()) << "the JSON tab shows no document";

  click(inWindow(22 + 177, 464 + 20)); // "Sincronizar com banco web"
  ASSERT_TRUE(waitUntil([&] { return logFile().contains(success); }, 30000))
      << logFile().toStdString();
  EXPECT_TRUE(storedCompanies().contains("mesa@teste.example"));

  QString pane;
  EXPECT_TRUE(waitUntil([&] {
    pane = find(onScreenNow(), QStringLiteral("text"), QStringLiteral("Logs")).text;
    return pane.contains(success + u'\n');
  })) << pane.toStdString();
  // The message, the date and time, an empty line (the pane's last line while nothing follows).
  EXPECT_TRUE(pane.section(success + u'\n', -1)
                  .contains(QRegularExpression(QStringLiteral("^.+ - .+\n(\n|$)"))))
      << pane.toStdString();

  const QString shown = jsonPage();
  EXPECT_NE(shown, sample);
  // The service's page lists the last document it received for the address.
  EXPECT_TRUE(storedCompanies().contains(
      (QStringLiteral("<pre>") + shown.toHtmlEscaped() + QStringLiteral("</pre>")).toUtf8()))
      << shown.toStdString();
}

// The registration typed into the "Empresa" tab: "Enviar dados da Empresa" does nothing until the
// unlock code is typed, then posts the six fields.
TEST_F(Desktop, TheRegistrationIsSentOnceTheSettingsAreUnlocked) {
  const QString token = newToken();
  startProgram(false, "api2=" + testPath(http(), token, QStringLiteral("corpo=1")).toUtf8() + "\n");
  ASSERT_NO_FATAL_FAILURE(restoreWindow());
  openEmpresaTab();
  const QPoint senha = onPage(16 + 75, 282 + 11);
  const QPoint enviar = onPage(16 + 162, 318 + 19);
  typeInto(onPage(8 + 10 + 150, 6 + 20 + 18 + 10), QStringLiteral("Padaria do Teste"));
  typeInto(onPage(8 + 10 + 150, 6 + 158 + 18 + 10), QStringLiteral("dono@padaria.example"));

  typeInto(senha, QStringLiteral("1234"));
  click(enviar);
  QThread::msleep(1500);
  EXPECT_FALSE(received(token)) << "sent while locked";

  typeInto(senha, QStringLiteral("9317"));
  click(enviar);
  ASSERT_TRUE(waitUntil([&] { return received(token); })) << "nothing reached the service";
  const QByteArray request = recordedRequest(token);
  for (const char *field : {"CNPJ=", "razao_social=", "fantasia=Padaria+do+Teste",
                            "proprietario=", "email=dono%40padaria.example", "pass=807391"})
    EXPECT_TRUE(request.contains(field)) << field << "\n" << request.toStdString();
}

// "LIGAR" saves the switch; "DESLIGAR" saves it off and asks whether to restart: "No" ends the
// program, "Yes" starts it again.
TEST_F(Desktop, TheSwitchesSaveAndRestart) {
  startProgram(false);
  ASSERT_NO_FATAL_FAILURE(restoreWindow());
  clickSwitch();
  ASSERT_TRUE(waitUntil([&] { return settings().contains(QStringLiteral("ligado=S")); }))
      << settings().toStdString();

  clickSwitch(); // now "DESLIGAR"
  ASSERT_TRUE(waitUntil([&] { return popupWindow().isValid(); })) << "no question";
  EXPECT_TRUE(settings().contains(QStringLiteral("ligado=N")));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); // No
  EXPECT_TRUE(program_.waitForFinished(5000)) << "the program goes on";
  EXPECT_EQ(otherCopy(), 0);

  startProgram(true);
  ASSERT_NO_FATAL_FAILURE(restoreWindow());
  clickSwitch();
  ASSERT_TRUE(waitUntil([&] { return popupWindow().isValid(); })) << "no question";
  xdotool({QStringLiteral("key"), QStringLiteral("Return")}); // Yes
  EXPECT_TRUE(program_.waitForFinished(5000)) << "the program goes on";
  qint64 again = 0;
  ASSERT_TRUE(waitUntil([&] { return (again = otherCopy()) != 0; })) << "not started again";
  EXPECT_TRUE(waitUntil([&] { return !trayIcon().isEmpty(); })) << "the new copy has no icon";
  ::kill(pid_t(again), SIGTERM);
  EXPECT_TRUE(waitUntil([&] { return otherCopy() == 0; }));
}

} // namespace
} // namespace pontelo::test

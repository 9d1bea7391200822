// The window and the tray icon on a real X11 desktop (scripts/desktop-session.sh: Xvfb, openbox,
// trayer), driven as a person does with xdotool; the program is started as a user starts it. A
// failing case leaves a screenshot in the build folder's desktop-artefacts.
#include "service_test.h"
#include "support/program_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QThread>
#include <csignal>
#include <functional>

namespace pontelo::test {
namespace {

const QString kCaption = QStringLiteral("Sincronizador - DeashBoard");

// xdotool's output, trimmed; empty when it found nothing.
QString xdotool(const QStringList &arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Where the window is on the screen, from the X server itself (the window manager's frame left
// out, which xdotool's own geometry does not always do).
QRect geometry(const QString &window) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  info.waitForFinished(10000);
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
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
    if (qEnvironmentVariable("PONTELO_TEST_DESKTOP") != u"1") {
      if (qEnvironmentVariable("PONTELO_REQUIRE_SERVICES") == u"1")
        FAIL() << "no desktop session: scripts/desktop-session.sh start prints it";
      GTEST_SKIP() << "no desktop session (run scripts/test.sh)";
    }
    ServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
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

  static void click(const QPoint &at, int clicks = 1, int button = 1) {
    // No --sync: it waits for ever when the pointer is already there.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
             QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
             QStringLiteral("60"), QString::number(button)});
  }

  void doubleClickTrayIcon() { click(geometry(trayIcon()).center(), 2); }

  // A place of the main window's client area, as the layout gives it.
  QPoint inWindow(int x, int y) {
    const QRect window = geometry(shownWindow());
    return window.topLeft() + QPoint(x, y);
  }

  void restoreWindow() {
    doubleClickTrayIcon();
    ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); })) << "not restored";
    QThread::msleep(500);
  }

  // "LIGAR" and "DESLIGAR" share one place in the group "Sincronizar Automático" of the first tab.
  void clickSwitch() { click(inWindow(22 + 20 + 190 + 55, 51 + 30 + 276 + 24 + 17)); }

  // A place on a tab's page, as the layout gives it.
  QPoint onPage(int x, int y) { return inWindow(23 + x, 80 + y); }

  void openEmpresaTab() { click(inWindow(247, 63)); }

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
  qint64 otherCopy() {
    const QString executable = QFileInfo(folder_.path("pontelo")).canonicalFilePath();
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
      doubleClickTrayIcon();
      ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); })) << "not restored";
      QThread::msleep(500); // what the window manager still reports must not send it away
      ASSERT_TRUE(running()) << "the program ended";
      ASSERT_FALSE(shownWindow().isEmpty()) << "sent back to the tray";
      closeToTray();
    }
    program_.terminate();
    ASSERT_TRUE(program_.waitForFinished(5000));
  }
}

TEST_F(Desktop, TheMenuRestoresTheWindow) {
  startProgram(false);
  click(geometry(trayIcon()).center(), 1, 3);
  // The menu opens beside the pointer; its first item is "Restaurar Aplicação".
  QRect menu;
  ASSERT_TRUE(waitUntil([&] {
    menu = popupWindow();
    return menu.isValid();
  })) << "no menu";
  click(menu.topLeft() + QPoint(menu.width() / 2, 12));
  ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); })) << "not restored";
  QThread::msleep(500);
  EXPECT_FALSE(shownWindow().isEmpty());
}

// A minimise the desktop does: to the tray with automatic sync on, the end of the program with it
// off.
TEST_F(Desktop, MinimisingFollowsAutomaticSync) {
  for (const bool automaticSync : {true, false}) {
    SCOPED_TRACE(automaticSync ? "automatic sync on" : "automatic sync off");
    startProgram(automaticSync);
    doubleClickTrayIcon();
    ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); }));
    QThread::msleep(500);
    xdotool({QStringLiteral("windowminimize"), shownWindow()});
    if (automaticSync) {
      ASSERT_TRUE(waitUntil([&] { return shownWindow().isEmpty(); }));
      EXPECT_TRUE(waitUntil([&] { return popupWindow().isValid(); })) << "no balloon";
      QThread::msleep(500);
      EXPECT_TRUE(running());
      EXPECT_FALSE(trayIcon().isEmpty());
      program_.terminate();
      ASSERT_TRUE(program_.waitForFinished(5000));
    } else {
      EXPECT_TRUE(program_.waitForFinished(5000)) << "the program goes on";
    }
  }
}

TEST_F(Desktop, TheSyncButtonPostsTheDocumentAndLogsIt) {
  startProgram(false);
  doubleClickTrayIcon();
  ASSERT_TRUE(waitUntil([&] { return !shownWindow().isEmpty(); }));
  QThread::msleep(500);
  click(inWindow(22 + 177, 464 + 20)); // "Sincronizar com banco web"
  ASSERT_TRUE(waitUntil(
      [&] { return logFile().contains(QStringLiteral("Sincronização foi feita com sucesso.")); },
      30000))
      << logFile().toStdString();
  EXPECT_TRUE(storedCompanies().contains("mesa@teste.example"));
}

// The registration typed into the "Empresa" tab: "Enviar dados da Empresa" does nothing until the
// unlock code is typed, then posts the six fields.
TEST_F(Desktop, TheRegistrationIsSentOnceTheSettingsAreUnlocked) {
  const QString token = newToken();
  startProgram(false, "api2=" + testPath(http(), token, QStringLiteral("corpo=1")).toUtf8() + "\n");
  restoreWindow();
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
  restoreWindow();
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
  restoreWindow();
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

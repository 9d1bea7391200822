/*
 * Runs the whole start-up against a local test database and compares three things: the ordered
 * list of events, a text snapshot of the window, and the log. The StartUp fixture opens one
 * database for the suite, and each case builds a new Window that gets its files and platform
 * settings before start(), because start-up reads them. The table covers the settings and a second
 * copy; the later tests cover the delayed start, closing, and a database that cannot be reached.
 */
#include "support/local_db.h"
#include "support/missing_service.h"
#include "support/service_environment.h"
#include "window_fixture.h"

#include "common/message_timer.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace pontelo::test {
namespace {

// The first event of each start in the table and, when another copy is running, the only one.
const QString kMutex = QStringLiteral("IsAppAlreadyRunning {0C8F342C-CCCA-4E7F-8B3B-421C0B30CF28}");
const QString kParametro =
    QStringLiteral("sql: select servidor_app, senha_app, usuario_app, database_app from config");
// This query also appears in the cases that stop with an error box, so the company is shown even
// when the timer could not be set.
const QString kEmpresa = QStringLiteral(
    "sql: Select emp.*, cid.coduf VIRTUAL_ID_UF, cid.uf VIRTUAL_UF from empresa emp");
const QString kVersion = QStringLiteral(PONTELO_VERSION_TEXT);
// The label reads plain "Versão" until start-up gets as far as the version. A missing version
// gives "Versão: " with nothing after it, so the two outcomes can be told apart.
const QString kShownVersion = QStringLiteral("Versão: ") + kVersion;
const QString kBalloon = QStringLiteral("balloon: Integrador | DashBoard - SINCRONIZADOR");
// SetUpTestSuite() inserts the cnpj and the email in capitals, and here they are expected in lower
// case, while the names keep their capitals.
const QString kCompany = QStringLiteral("empresa PADARIA PÃO QUENTE | PÃO QUENTE ALIMENTOS LTDA | "
                                        "12.abc.345/01de-35 | JOÃO DA SILVA | "
                                        "contato@paoquente.com.br");

// The tests share one database, so a test that changed its rows would change what the others see.
class StartUp : public ::testing::Test {
protected:
  // GoogleTest calls this once, before the first test of the suite, so the cost of creating the
  // database is paid a single time.
  static void SetUpTestSuite() {
    db_ = std::make_unique<LocalDb>();
    // The company row points at the city through id_cidade 1, and the company query reads the
    // city's coduf and uf.
    db_->exec({
        QStringLiteral("INSERT INTO cidade (codigo, nome, coduf, uf) VALUES (1, 'São Paulo', 35, "
                       "'SP')"),
        QStringLiteral("INSERT INTO empresa (codigo, fantasia, razao, cnpj, responsavel_empresa, "
                       "email, id_cidade) VALUES (1, 'PADARIA PÃO QUENTE', 'PÃO QUENTE "
                       "ALIMENTOS LTDA', '12.ABC.345/01DE-35', 'JOÃO DA SILVA', "
                       "'CONTATO@PAOQUENTE.COM.BR', 1)"),
    });
  }
  // Drops the database while the test program is still running, not during the destruction of
  // static objects at exit.
  static void TearDownTestSuite() { db_.reset(); }

  static std::unique_ptr<LocalDb> db_;
};
std::unique_ptr<LocalDb> StartUp::db_;

struct StartCase {
  const char *name;
  QByteArray appIni; // empty: no file
  // Handed to the window's platform object before start(), which makes the start-up believe that
  // it is the second copy without starting a process.
  bool otherCopyRunning;
  // The version the platform object will report; empty stands for an executable without version
  // information.
  QString version;
  QStringList events; // {exe} stands for the executable's path
  // The complete snapshot in its fixed order, with the company line last.
  QStringList state;
};

// The state after a start-up that went through to the end with automatic synchronisation off.
QStringList inTrayOff(const QString &minutes, const QString &version = kShownVersion,
                      bool terminated = false, const QString &tmrIniciar = "tmrIniciar off 500") {
  // The entries follow the order of Window's snapshot(), and other tests rely on the company being
  // the last one. The minutes field is disabled because the settings lock is closed after a start.
  return {"window hidden minimised",
          "tray shown",
          "ShowMainForm no",
          terminated ? "Terminated yes" : "Terminated no",
          "btn_ligar shown",
          "btnDesligar hidden",
          "editMinutos '" + minutes + "' disabled",
          "TimeGo off 1000",
          tmrIniciar,
          version,
          kCompany};
}

// Minutes become milliseconds: 10 gives 600000. The limit comes from a signed 32-bit interval of
// at most 2147483647: 35791 minutes make 2147460000 and fit, 35792 would make 2147520000 and are
// refused with a box. When the minutes are refused, the second balloon, the version lookup and the
// first query are missing from the events, and ShowMainForm stays "yes". The garbled file passes
// its length, 30, because a zero byte inside would otherwise end the text early.
const StartCase kStartCases[] = {
    {"switched off",
     "[config]\r\nligado=N\r\ntempo=10\r\n",
     false,
     kVersion,
     {kMutex, "GetFileVersion {exe}", kParametro, kEmpresa},
     inTrayOff("10")},
    {"no settings file",
     "",
     false,
     kVersion,
     {kMutex, "GetFileVersion {exe}", kParametro, kEmpresa},
     inTrayOff("")},
    {"garbled settings file",
     QByteArray("\xff\xfe\x00[con\x01"
                "fig\n==ligado\r\r\n\x80\x81tempo",
                30),
     false,
     kVersion,
     {kMutex, "GetFileVersion {exe}", kParametro, kEmpresa},
     inTrayOff("")},
    {"switched on every 10 minutes",
     "[config]\r\nligado=S\r\ntempo=10\r\n",
     false,
     kVersion,
     // the minimise handler's notification, then start-up's own balloon with the same text
     {kMutex, kBalloon, kBalloon, "GetFileVersion {exe}", kParametro, kEmpresa},
     {"window hidden minimised", "tray shown", "ShowMainForm no", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '10' disabled",
      "TimeGo on 600000 ticking", "tmrIniciar off 500", kShownVersion, kCompany}},
    {"switched on with 0 minutes never ticks",
     "[config]\r\nligado=S\r\ntempo=0\r\n",
     false,
     kVersion,
     {kMutex, kBalloon, kBalloon, "GetFileVersion {exe}", kParametro, kEmpresa},
     {"window hidden minimised", "tray shown", "ShowMainForm no", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '0' disabled", "TimeGo on 0",
      "tmrIniciar off 500", kShownVersion, kCompany}},
    {"switched on with minutes that are no number",
     "[config]\r\nligado=S\r\ntempo=abc\r\n",
     false,
     kVersion,
     // the sequence stops at the timer; the company is still opened, then the error is shown
     {kMutex, kBalloon, kEmpresa, "box: 'abc' não é um valor inteiro válido"},
     {"window hidden minimised", "tray shown", "ShowMainForm yes", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos 'abc' disabled", "TimeGo off 1000",
      "tmrIniciar off 500", "Versão", kCompany}},
    {"switched on with hexadecimal minutes",
     "[config]\r\nligado=S\r\ntempo=0x0A\r\n",
     false,
     kVersion,
     {kMutex, kBalloon, kEmpresa, "box: '0x0A' não é um valor inteiro válido"},
     {"window hidden minimised", "tray shown", "ShowMainForm yes", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '0x0A' disabled", "TimeGo off 1000",
      "tmrIniciar off 500", "Versão", kCompany}},
    {"switched on with the most minutes a timer holds",
     "[config]\r\nligado=S\r\ntempo=35791\r\n",
     false,
     kVersion,
     {kMutex, kBalloon, kBalloon, "GetFileVersion {exe}", kParametro, kEmpresa},
     {"window hidden minimised", "tray shown", "ShowMainForm no", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '35791' disabled",
      "TimeGo on 2147460000 ticking", "tmrIniciar off 500", kShownVersion, kCompany}},
    {"switched on with more minutes than a timer holds",
     "[config]\r\nligado=S\r\ntempo=35792\r\n",
     false,
     kVersion,
     {kMutex, kBalloon, kEmpresa,
      "box: O intervalo de 35792 minutos é maior que o máximo de 35791 minutos (cerca de 24 "
      "dias)."},
     {"window hidden minimised", "tray shown", "ShowMainForm yes", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '35792' disabled", "TimeGo off 1000",
      "tmrIniciar off 500", "Versão", kCompany}},
    {"start with the system ticked, switched off",
     "[config]\r\nligado=N\r\ntempo=5\r\ninciarwindows=1\r\n",
     false,
     kVersion,
     {kMutex, "GetFileVersion {exe}", kParametro, kEmpresa},
     inTrayOff("5", kShownVersion, false, "tmrIniciar on 500 ticking")},
    {"start with the system ticked, switched on",
     "[config]\r\nligado=S\r\ntempo=5\r\ninciarwindows=1\r\n",
     false,
     kVersion,
     {kMutex, kBalloon, kBalloon, "GetFileVersion {exe}", kParametro, kEmpresa},
     {"window hidden minimised", "tray shown", "ShowMainForm no", "Terminated no",
      "btn_ligar hidden", "btnDesligar shown", "editMinutos '5' disabled",
      "TimeGo on 300000 ticking", "tmrIniciar off 500", kShownVersion, kCompany}},
    // It ends before it touches the log, the status or the database that belong to the first.
    {"another copy already running",
     "[config]\r\nligado=N\r\ntempo=10\r\n",
     true,
     kVersion,
     {kMutex},
     {"window hidden normal", "tray hidden", "ShowMainForm yes", "Terminated yes",
      "btn_ligar hidden", "btnDesligar hidden", "editMinutos '10' disabled", "TimeGo off 1000",
      "tmrIniciar off 500", "Versão", "empresa  |  |  |  | "}},
    {"no version information",
     "[config]\r\nligado=N\r\ntempo=10\r\n",
     false,
     "",
     {kMutex, "GetFileVersion {exe}", kParametro, kEmpresa},
     inTrayOff("10", "Versão: ")},
};

TEST_F(StartUp, RunsItsStepsInOrderAndEndsEarlyOnAnError) {
  for (const StartCase &c : kStartCases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.useDatabase(db_->path());
    if (!c.appIni.isEmpty())
      w.writeFile("app.ini", c.appIni);
    // Both platform values must be set before start(), since the start-up asks for them while it
    // runs.
    w.platform.otherCopyRunning = c.otherCopyRunning;
    w.platform.version = c.version;
    w.start();
    QStringList events = c.events;
    // The path of the executable is known only once this case's Window exists, so the table holds
    // a placeholder that is filled in here.
    events.replaceInStrings("{exe}", w.executablePath());
    // Comparing the whole list checks the order of the steps as well as their presence, and a step
    // too many fails too.
    EXPECT_EQ(w.events, events);
    EXPECT_EQ(w.snapshot(), c.state);
    EXPECT_EQ(w.log(), QStringList());
    if (!c.appIni.isEmpty()) {
      EXPECT_EQ(w.readFile("app.ini"), c.appIni) << "start-up never writes the settings";
    }
  }
}

// Started while another copy runs switched on, it would record automatic synchronisation as off
// and monitoring would stop counting overdue cycles.
TEST_F(StartUp, ASecondCopyLeavesTheLogAndTheStatusAlone) {
  Window w;
  w.useDatabase(db_->path());
  w.writeFile("app.ini", "[config]\r\nligado=N\r\ntempo=10\r\n");
  ASSERT_TRUE(QDir().mkpath(w.statePath()));
  // The planted status says that automatic synchronisation is on, while app.ini says ligado=N. If
  // the second copy wrote its own status, the bytes would differ.
  const QByteArray status = "{\"automatico\": true, \"intervaloMinutos\": 10}\n";
  w.writeFile("state/status.json", status);
  w.platform.otherCopyRunning = true;
  w.start();
  EXPECT_TRUE(w.application.Terminated());
  EXPECT_EQ(w.readFile("state/status.json"), status);
  // This looks for the log file on disk; the next check looks at the lines that the window itself
  // holds.
  EXPECT_FALSE(QFile::exists(QDir(w.statePath()).filePath("pontelo.log")));
  EXPECT_EQ(w.log(), QStringList());
}

// With ligado=N and inciarwindows=1 the start leaves tmrIniciar ticking. When it fires,
// synchronisation goes on with 7 * 60000 = 420000 ms, but app.ini keeps its N.
TEST_F(StartUp, DelayedStartSwitchesOnInMemoryOnly) {
  Window w;
  w.useDatabase(db_->path());
  const QByteArray ini = "[config]\r\nligado=N\r\ntempo=7\r\ninciarwindows=1\r\n";
  w.writeFile("app.ini", ini);
  TForm1 &form = w.start();
  // Drops the events of the start itself, so that the one balloon expected below can only come
  // from the timer.
  w.events.clear();

  // Raises the timer's signal by hand, so the test need not wait the 500 ms.
  Q_EMIT w.find<MessageTimer>("tmrIniciar")->Timer();

  EXPECT_EQ(w.events, QStringList({kBalloon}));
  EXPECT_EQ(w.snapshot(), QStringList({"window hidden minimised", "tray shown", "ShowMainForm no",
                                       "Terminated no", "btn_ligar shown", "btnDesligar shown",
                                       "editMinutos '7' disabled", "TimeGo on 420000 ticking",
                                       "tmrIniciar off 500", kShownVersion, kCompany}));
  EXPECT_TRUE(form.values().ligado);
  EXPECT_EQ(w.readFile("app.ini"), ini);
  // Both buttons share one place, and "DESLIGAR" is the one on top.
  auto *ligar = w.find<QPushButton>("btn_ligar");
  auto *desligar = w.find<QPushButton>("btnDesligar");
  EXPECT_EQ(ligar->geometry(), desligar->geometry());
  // Qt paints sibling widgets in the order of the parent's child list, so the later child covers
  // the earlier one. The snapshot shows both buttons as "shown", and only this order keeps
  // "btn_ligar" out of sight.
  const QObjectList stack = ligar->parent()->children();
  EXPECT_GT(stack.indexOf(desligar), stack.indexOf(ligar));
}

TEST_F(StartUp, CloseClosesTheCompanyQueryAndEndsTheProgram) {
  Window w;
  w.useDatabase(db_->path());
  TForm1 &form = w.start();
  // The company must be there before the close, or the empty fields checked at the end would prove
  // nothing.
  ASSERT_EQ(w.snapshot().last(), kCompany);
  EXPECT_FALSE(w.application.Terminated());

  EXPECT_TRUE(form.close());

  EXPECT_TRUE(w.application.Terminated());
  EXPECT_EQ(w.snapshot().last(), "empresa  |  |  |  | ");
}

// Once it has shown the company, the tray holds no attachment while it idles: the next cycle opens
// the database again.
TEST_F(StartUp, TheDatabaseIsClosedOnceTheCompanyIsShown) {
  Window w;
  w.useDatabase(db_->path());
  TForm1 &form = w.start();
  ASSERT_EQ(w.snapshot().last(), kCompany);
  // The company line was still filled just before this check, so the shown values do not need an
  // open connection.
  EXPECT_FALSE(form.Conexao().isOpen());
}

// The local database out of reach: two lines in the log pane, the sequence goes on up to the
// first statement, the company fields stay empty and one message box tells why.
struct BrokenDatabase {
  const char *name;
  QByteArray bancoIni; // empty: no file
  // Such a case runs only when a test server is configured, because a wrong password needs a
  // server that can refuse it.
  bool needsServer;
};

TEST_F(StartUp, UnreachableDatabaseIsLoggedAndTheProgramGoesOn) {
  // Without a configured server this is an empty object, and its empty host is what the loop tests
  // for.
  const auto server = test::firebirdServer().value_or(test::FirebirdServer{});
  const BrokenDatabase cases[] = {
      {"no Banco.ini", "", false},
      {"database file missing", "[BD]\r\nPath=/nonexistent/pontelo/missing.fdb\r\n", false},
      {"garbled Banco.ini", QByteArray("\x00\xff[BD\n\x01Path\n=\x80", 14), false},
      {"server that is down", "[bd]\r\nip=127.0.0.1\r\nport=1\r\npath=/var/db/loja.fdb\r\n", false},
      {"wrong password on the server",
       "[BD]\r\nIP=" + server.host.toUtf8() + "\r\nPORT=" + server.port.toUtf8() +
           "\r\nPASS=senha-errada\r\nPath=/var/db/loja.fdb\r\n",
       true},
  };
  for (const BrokenDatabase &c : cases) {
    SCOPED_TRACE(c.name);
    // The case is left out either way; where the services are required, leaving it out also counts
    // as a failure.
    if (c.needsServer && server.host.isEmpty()) {
      if (test::servicesRequired())
        ADD_FAILURE() << "PONTELO_TEST_FIREBIRD is not set";
      continue;
    }
    // useDatabase() is not called here, so Banco.ini, or its absence, decides where the program
    // looks for its database.
    Window w;
    if (!c.bancoIni.isEmpty())
      w.writeFile("Banco.ini", c.bancoIni);
    w.writeFile("app.ini", "[config]\r\nligado=N\r\ntempo=10\r\n");
    w.start();

    const QStringList log = w.log();
    // This must be an ASSERT, since the next lines index the list and would read past its end if
    // it were shorter.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "Falha ao conectar Banco Local");
    // The second line depends on the cause and on the database library, so only its presence is
    // checked.
    EXPECT_FALSE(log[1].trimmed().isEmpty());
    // Neither of the two queries is in the list: the connection failed before a statement could be
    // recorded.
    ASSERT_EQ(w.events.size(), 3);
    EXPECT_EQ(w.events[0], kMutex);
    EXPECT_EQ(w.events[1], "GetFileVersion " + w.executablePath());
    EXPECT_TRUE(w.events[2].startsWith("box: ")) << w.events[2].toStdString();
    // "box: " is five characters long, so a larger size means that the box really has a text.
    EXPECT_GT(w.events[2].size(), 5);
    QStringList state = inTrayOff("10");
    // The rest equals a normal start with synchronisation off, version label included; only the
    // company fields are empty.
    state.last() = "empresa  |  |  |  | ";
    EXPECT_EQ(w.snapshot(), state);
  }
}

} // namespace
} // namespace pontelo::test

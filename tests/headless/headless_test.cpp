#include "common/local_database.h"
#include "support/app_db.h"
#include "support/demo_database.h"
#include "support/loopback_listener.h"
#include "support/missing_service.h"
#include "support/open_files.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/service_company.h"
#include "support/service_environment.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// The real program in a folder of its own, on the demo database.
class HeadlessProgram : public ::testing::Test {
protected:
  void SetUp() override {
    service_ = test::dashboardServiceHttp();
    if (service_.isEmpty())
      PONTELO_MISSING_SERVICE("PONTELO_TEST_SERVICE_HTTP is not set (run scripts/test.sh)");
    for (const char *email : {"headless@teste.example", "mirror@teste.example"})
      ASSERT_TRUE(test::registerWithService(service_, QString::fromLatin1(email)));
    const QString failure = test::makeDemoDatabase(path("demo.fdb"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    write("Banco.ini", "[BD]\nPath=" + path("demo.fdb").toUtf8() + "\n");
    write("app.ini", "[config]\nemail=headless@teste.example\ntempo=1\napi=" + service_.toUtf8() +
                         "/app.php\nSincVendas=1\nSincNFe=1\n");
  }

  QString path(const QString &name) const { return folder_.path(name); }
  void write(const QString &name, const QByteArray &content) { folder_.write(name, content); }

  void start(QProcess &program, const QString &mode,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    folder_.start(program, {mode}, environment);
  }

  QString
  runOnce(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    QProcess program;
    start(program, QStringLiteral("--once"), environment);
    EXPECT_TRUE(program.waitForFinished(300000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
    return out;
  }

  // Each row of a select on the demo database, its first two values joined by '|'. It reads a
  // copy: once this process's embedded engine has opened a file, no other process may open it.
  QStringList localRows(const QString &select) {
    const QString connection = QStringLiteral("headless-look");
    const QString copy = path("look.fdb");
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(path("demo.fdb"), copy));
    QStringList result;
    {
      QSqlDatabase db = connectLocalDatabase(embeddedDatabase(copy), connection);
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(select)) << select.toStdString();
      while (q.next())
        result.append(q.value(0).toString() + u'|' + q.value(1).toString());
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
  }

  test::ProgramFolder folder_;
  QString service_;
};

// Collects a running program's standard output until a text shows in it.
bool printsWithin(QProcess &program, QString &seen, const QString &text, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!seen.contains(text) && !deadline.hasExpired()) {
    program.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    seen += QString::fromUtf8(program.readAllStandardOutput());
  }
  return seen.contains(text);
}

void endService(QProcess &program) {
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(HeadlessProgram, OnceSyncsTheDemoDatabaseWithTheService) {
  const QString out = runOnce();
  EXPECT_TRUE(out.startsWith(QStringLiteral("Sincronização foi feita com sucesso.\n")))
      << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("Falha"))) << out.toStdString();
}

// A locale compiled from the system's sources into `folder`; empty when it was made, otherwise why
// it could not be.
QString makeLocale(const QString &folder, const QString &name) {
  const QString source = name.section(u'.', 0, 0);
  const QString sources = QStringLiteral("/usr/share/i18n/locales/");
  if (!QFileInfo::exists(sources + source) ||
      !QFileInfo::exists(QStringLiteral("/usr/share/i18n/charmaps/UTF-8.gz")))
    return QStringLiteral("the locale sources of %1 are missing (the locales package provides "
                          "them)")
        .arg(name);
  QProcess localedef;
  localedef.start(QStringLiteral("localedef"),
                  {QStringLiteral("-i"), source, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                   QDir(folder).filePath(name)});
  if (!localedef.waitForFinished(120000) || localedef.exitCode() != 0)
    return QStringLiteral("localedef could not make %1: %2")
        .arg(name, QString::fromLocal8Bit(localedef.readAllStandardError()));
  return {};
}

// The embedded engine reads its own configuration under whatever locale the program runs in: each
// run opens the database and syncs, and the log's stamp keeps the locale's own date.
TEST_F(HeadlessProgram, OnceSyncsUnderAnyLocale) {
  QTemporaryDir locales;
  for (const QString &name : {QStringLiteral("tr_TR.UTF-8"), QStringLiteral("de_DE.UTF-8"),
                              QStringLiteral("pt_BR.UTF-8"), QStringLiteral("C")}) {
    SCOPED_TRACE(name.toStdString());
    if (name != u"C")
      if (const QString missing = makeLocale(locales.path(), name); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LC_ALL"), name);
    const QString out = runOnce(environment);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Sincronização foi feita com sucesso.\n")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Falha"))) << out.toStdString();
    const QString date =
        QLocale(name.section(u'.', 0, 0)).toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(out.contains(u'\n' + date + QStringLiteral(" - "))) << date.toStdString() << "\n"
                                                                    << out.toStdString();
  }
}

TEST_F(HeadlessProgram, OnceFailsWhenTheServiceRefuses) {
  write("app.ini", "[config]\nemail=x@teste.example\napi=" + service_.toUtf8() + "/nada.php\n");
  QProcess program;
  start(program, QStringLiteral("--once"));
  ASSERT_TRUE(program.waitForFinished(300000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitCode(), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Falha ao atualizar JSON - "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Erro ao enviar os dados.\n"))) << out.toStdString();
}

// Without its poster module the program still runs its statements, but the post fails and says
// why: never a success.
TEST_F(HeadlessProgram, OnceFailsWithoutItsPosterModule) {
  ASSERT_TRUE(QFile::remove(path("pontelo-post-curl.so")));
  QProcess program;
  start(program, QStringLiteral("--once"));
  ASSERT_TRUE(program.waitForFinished(300000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitCode(), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Não foi possível carregar o cliente HTTP")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Erro ao enviar os dados.\n"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("sucesso"))) << out.toStdString();
}

// The whole chain with the mirror options ticked: the config row written by the set-up tool is
// read and deciphered at start-up, the connection reaches the server through the client
// library's default port, and every job lands its rows. The exact rows of each job are checked
// on hand-made fixtures in the mirror tests; here the stock must match the local one product by
// product, and a second cycle must leave the same rows.
TEST_F(HeadlessProgram, OnceMirrorsIntoTheAppDatabase) {
  PONTELO_REQUIRE_APP_SERVER(server);
  test::AppDb app(server);
  const QStringList stock = localRows(
      QStringLiteral("SELECT codigo, CAST(CAST(qtd_atual AS NUMERIC(15, 4)) AS VARCHAR(20)) "
                     "FROM produto ORDER BY 1"));
  ASSERT_FALSE(stock.isEmpty());
  for (const QString &product : stock)
    app.exec(QStringLiteral("INSERT INTO tec_products (id, code, name) VALUES (%1, '%1', 'x')")
                 .arg(product.section(u'|', 0, 0)));

  QProcess setup;
  setup.start(QStringLiteral(PONTELO_BUILD_DIR "/tools/app-config/pontelo-app-config"),
              {path("demo.fdb"), server.host, QStringLiteral(PONTELO_SOURCE_DIR)});
  setup.write((app.name() + u'\n' + server.user + u'\n' + server.password + u'\n').toUtf8());
  setup.closeWriteChannel();
  ASSERT_TRUE(setup.waitForFinished(60000));
  ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

  write("app.ini", "[config]\nemail=mirror@teste.example\napi=" + service_.toUtf8() +
                       "/app.php\nSincVendas=1\nVendasApp=1\nPagareReceber=1\nEstoque_GERAL=1\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MYSQL_TCP_PORT"), QString::number(server.port));
  const QString out = runOnce(environment);

  for (const char *done :
       {"sicronização de Vendas foi feita com sucesso.",
        "sicronização de Vendas Fiscais foi feita com sucesso.",
        "sicronização de Vendas diaria foi feita com sucesso.",
        "sicronização de lucro foi feita com sucesso.",
        "sicronização de forma foi feita com sucesso.",
        "sicronização de contas a pagar foi feita com sucesso.",
        "sicronização de contas a receber foi feita com sucesso.",
        "sicronização de ficha foi feita com sucesso.",
        "Sincronização de produtos realizada com sucesso.", "Sincronização foi feita com sucesso."})
    EXPECT_TRUE(out.contains(QString::fromUtf8(done))) << done << "\n" << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("Erro"))) << out.toStdString();

  EXPECT_EQ(
      app.rows(QStringLiteral("SELECT id, CAST(quantity AS CHAR) FROM tec_products ORDER BY id")),
      stock);
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  EXPECT_EQ(app.rows(QStringLiteral("SELECT codigo, data, fiscal FROM vendas ORDER BY codigo")),
            QStringList({"1|" + today + "|N", "2|" + today + "|S", "3|" + today + "|N",
                         "4|" + today + "|N"}));
  const QString everything = QStringLiteral(
      "SELECT 'vendas', codigo, total FROM vendas UNION ALL "
      "SELECT 'forma', descricao, valor FROM forma UNION ALL "
      "SELECT 'pagar', codigo, CONCAT_WS('|', valor, historico, situacao) FROM pagar UNION ALL "
      "SELECT 'receber', codigo, CONCAT_WS('|', valor, historico, situacao) FROM receber UNION ALL "
      "SELECT 'ficha', fkvenda, CONCAT_WS('|', codigo, historico, valor) FROM ficha_cliente "
      "ORDER BY 1, 2, 3");
  const QStringList first = app.rows(everything);
  for (const char *table : {"forma", "pagar", "receber", "ficha"})
    EXPECT_TRUE(first.filter(QLatin1String(table) + u'|').size() > 0) << table;

  runOnce(environment);
  EXPECT_EQ(app.rows(everything), first);
}

TEST_F(HeadlessProgram, ServiceEndsCleanlyOnTerminationSignals) {
  for (const int signal : {SIGTERM, SIGINT}) {
    QProcess program;
    start(program, QStringLiteral("--service"));
    ASSERT_FALSE(program.waitForFinished(2000)) << "the service ended by itself";
    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }
}

// One copy at a time runs the cycles and holds the embedded database: a manual run while a service
// runs is refused and a second service waits, then takes over when the first one ends.
TEST_F(HeadlessProgram, OnlyOneCopyRunsTheCycles) {
  const QString started = QStringLiteral("Serviço iniciado");
  const QString refused = QStringLiteral("Outra cópia do programa está em execução");
  QProcess first;
  QString firstOut;
  start(first, QStringLiteral("--service"));
  ASSERT_TRUE(printsWithin(first, firstOut, started, 30000)) << firstOut.toStdString();

  QProcess manual;
  start(manual, QStringLiteral("--once"));
  ASSERT_TRUE(manual.waitForFinished(30000));
  EXPECT_EQ(manual.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(manual.readAllStandardError()).contains(refused));

  QProcess second;
  QString secondOut;
  start(second, QStringLiteral("--service"));
  EXPECT_TRUE(printsWithin(second, secondOut, refused, 30000)) << secondOut.toStdString();
  EXPECT_FALSE(printsWithin(second, secondOut, started, 1000)) << secondOut.toStdString();

  endService(first);
  EXPECT_TRUE(printsWithin(second, secondOut, started, 30000)) << secondOut.toStdString();
  endService(second);
}

// The lock file deleted, then a new one written in its place, under a running service: a manual
// run is refused each time, and the service goes on.
TEST_F(HeadlessProgram, OnlyOneCopyRunsWhateverHappensToTheLockFile) {
  QProcess service;
  QString seen;
  start(service, QStringLiteral("--service"));
  ASSERT_TRUE(printsWithin(service, seen, QStringLiteral("Serviço iniciado"), 30000))
      << seen.toStdString();
  QDir state(path(QStringLiteral("state/pontelo")));
  const QStringList locks = state.entryList({QStringLiteral("*.lock")}, QDir::Files);
  ASSERT_EQ(locks.size(), 1) << locks.join(u' ').toStdString();
  const QString lock = state.filePath(locks.first());
  for (const char *what : {"deleted", "replaced"}) {
    SCOPED_TRACE(what);
    QFile::remove(lock);
    if (QByteArray(what) == "replaced")
      write(QStringLiteral("state/pontelo/") + locks.first(), QByteArray());
    QProcess manual;
    start(manual, QStringLiteral("--once"));
    ASSERT_TRUE(manual.waitForFinished(30000));
    EXPECT_EQ(manual.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(manual.readAllStandardError())
                    .contains(QStringLiteral("Outra cópia do programa está em execução")));
  }
  EXPECT_EQ(service.state(), QProcess::Running);
  endService(service);
}

// Cron starts the program without the session's runtime folder: its copy still finds the lock of
// the service that runs.
TEST_F(HeadlessProgram, TheLockIsFoundWithoutTheSessionsRuntimeFolder) {
  QTemporaryDir runtime;
  QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
  session.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  QProcessEnvironment cron = session;
  cron.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcess service;
  QString seen;
  start(service, QStringLiteral("--service"), session);
  ASSERT_TRUE(printsWithin(service, seen, QStringLiteral("Serviço iniciado"), 30000))
      << seen.toStdString();

  QProcess manual;
  start(manual, QStringLiteral("--once"), cron);
  ASSERT_TRUE(manual.waitForFinished(30000));
  EXPECT_EQ(manual.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(manual.readAllStandardError())
                  .contains(QStringLiteral("Outra cópia do programa está em execução")));
  endService(service);
}

// The file names of the shared objects a running process has mapped.
QStringList mappedLibraries(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly))
    return {};
  QStringList names;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const QString name = QFileInfo(QString::fromUtf8(line.mid(line.indexOf('/')))).fileName();
    if (line.contains('/') && name.contains(u".so") && !names.contains(name))
      names << name;
  }
  return names;
}

bool mapsGraphicalLibraries(const QStringList &libraries) {
  return std::any_of(libraries.begin(), libraries.end(), [](const QString &name) {
    return name.startsWith(u"libQt6Widgets.so") || name.startsWith(u"libQt6Gui.so");
  });
}

// The service, with its database attached, holds no widget or graphical library; the tray, started
// by the same program, runs as the window program in the same process and holds them.
TEST_F(HeadlessProgram, OnlyTheTrayLoadsTheGraphicalLibraries) {
  QProcess service;
  QString seen;
  start(service, QStringLiteral("--service"));
  ASSERT_TRUE(printsWithin(service, seen, QStringLiteral("Serviço iniciado"), 30000))
      << seen.toStdString();
  const QStringList headless = mappedLibraries(service.processId());
  EXPECT_TRUE(headless.contains(QStringLiteral("libqsqlibase.so"))) << "database attached";
  EXPECT_FALSE(mapsGraphicalLibraries(headless)) << headless.join(u' ').toStdString();
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(service.processId())).symLinkTarget(),
            QFileInfo(path("pontelo")).canonicalFilePath());
  endService(service);

  QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
  offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess tray;
  folder_.start(tray, {}, offscreen);
  const QDeadlineTimer deadline(60000);
  while (!test::holdsOpen(tray.processId(), QStringLiteral(".lock")) && !deadline.hasExpired() &&
         !tray.waitForFinished(50)) {
  }
  ASSERT_TRUE(test::holdsOpen(tray.processId(), QStringLiteral(".lock")))
      << "the tray did not start";
  EXPECT_TRUE(mapsGraphicalLibraries(mappedLibraries(tray.processId())));
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(tray.processId())).symLinkTarget(),
            QFileInfo(path("pontelo-tray")).canonicalFilePath());
  endService(tray);
}

// A run that ends after its cycle lets the database go once the document is built: its post holds
// none of the embedded engine, whose code and caches are most of what the statements took.
TEST_F(HeadlessProgram, OncePostsWithoutTheDatabaseEngine) {
  const test::LoopbackListener silent(test::LoopbackListener::Behaviour::Silent);
  write("app.ini", "[config]\nemail=headless@teste.example\napi=http://127.0.0.1:" +
                       QByteArray::number(silent.port()) + "/app.php\n");
  QProcess program;
  start(program, QStringLiteral("--once"));
  const QDeadlineTimer deadline(120000);
  while (silent.accepted() == 0 && !deadline.hasExpired() && !program.waitForFinished(20)) {
  }
  ASSERT_GT(silent.accepted(), 0) << program.readAllStandardOutput().toStdString();
  const QStringList libraries = mappedLibraries(program.processId());
  EXPECT_TRUE(libraries.contains(QStringLiteral("libqsqlibase.so"))) << "the driver stays";
  EXPECT_FALSE(std::any_of(libraries.begin(), libraries.end(), [](const QString &name) {
    return name.startsWith(u"libEngine");
  })) << libraries.join(u' ').toStdString();
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
}

} // namespace
} // namespace pontelo

/*
 * Builds the two Debian packages once with cpack and tests them without installing them. Each is
 * unpacked into a scratch folder, where its control fields, file list, units and manual pages are
 * put through the tools a Debian system would use. Outside tools go through run(), which hands
 * back their exit code and output for the case to judge. The cases share the trees behind
 * package() and servicePackage(), so a case that needs a changed file works on a copy.
 * InstalledProgram adds a demo database, settings and a session of its own, and starts the
 * unpacked program against the dashboard service.
 */
#include "support/demo_database.h"
#include "support/missing_service.h"
#include "support/open_files.h"
#include "support/qt_print.h"
#include "support/service_company.h"
#include "support/service_environment.h"
#include "support/test_files.h"
#include "version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace pontelo {
namespace {

struct Outcome {
  // A program ended by a signal also gives -1, a value no Unix exit code can have, so a check
  // against 0 fails for it.
  int exitCode = -1;
  QString out;
  QString err;
};

Outcome run(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
            const QString &workingFolder = {}) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!workingFolder.isEmpty())
    process.setWorkingDirectory(workingFolder);
  // The arguments go to the program as a list with no shell between, so a path with spaces stays
  // one argument. Cases that need a pipe start sh themselves.
  process.start(program, arguments);
  // 600000 ms is ten minutes, enough for a slow tool such as cpack. The wait also returns false
  // when the program could not be started. The failure is not fatal, so the caller still gets an
  // Outcome and goes on.
  if (!process.waitForFinished(600000))
    ADD_FAILURE() << program.toStdString() << " did not end";
  return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                 QString::fromUtf8(process.readAllStandardOutput()),
                 QString::fromUtf8(process.readAllStandardError())};
}

QByteArray fileBytes(const QString &path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened from passing for an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The values of a key in an INI-like file (desktop entry, unit), in the order they appear.
QStringList values(const QString &path, const QString &key) {
  QStringList out;
  // The '=' belongs to the match, so the key Exec takes "Exec=pontelo" but not "ExecStart=...".
  // Sections are not looked at, and a repeated key gives one entry per line; callers compare with
  // a one-entry list, which fails on a missing key as well as on a second one.
  for (const QString &line : QString::fromUtf8(fileBytes(path)).split(u'\n'))
    if (line.startsWith(key + u'='))
      out << line.mid(key.size() + 1);
  return out;
}

// The packages, made once by cpack for every case: the program's and the dashboard service's.
const QString &packagesFolder() {
  // Static, so the folder lasts until the test program ends, when its destructor removes it. It
  // has to be declared before the string below, whose initialiser uses it.
  static const QTemporaryDir dir;
  static const QString out = [] {
    const QString folder = dir.filePath(QStringLiteral("out"));
    // It runs in the build folder because cpack looks for its configuration in the current
    // directory; -B sends the packages to the scratch folder instead of the build tree.
    const Outcome made =
        run(QStringLiteral(PONTELO_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), folder},
            QProcessEnvironment::systemEnvironment(), QStringLiteral(PONTELO_BUILD_DIR));
    // ASSERT_ macros return without a value and so cannot be used in a function that returns one.
    // A failed build is noted here, and DebianPackage::SetUp stops the case later when it finds no
    // package.
    EXPECT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
    const QStringList debs = QDir(folder).entryList({QStringLiteral("*.deb")}, QDir::Files);
    EXPECT_EQ(debs.size(), 2) << debs.join(u' ').toStdString();
    return folder;
  }();
  return out;
}

// One of the packages, its files unpacked under root().
class Package {
public:
  explicit Package(const QString &name) {
    const QString out = packagesFolder();
    // The underscore ends the package name in a .deb file name. "pontelo_*.deb" therefore leaves
    // out the file of pontelo-painel, which a plain "pontelo*" would also match.
    const QStringList debs = QDir(out).entryList({name + QStringLiteral("_*.deb")}, QDir::Files);
    EXPECT_EQ(debs.size(), 1) << name.toStdString();
    // deb_ then stays empty, which is what DebianPackage::SetUp tests for.
    if (debs.isEmpty())
      return;
    deb_ = QDir(out).filePath(debs.first());
    // Option -x unpacks the file tree only. The maintainer scripts do not run, so nothing on this
    // machine changes and the service's user is not created.
    const Outcome unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root()});
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
  }

  const QString &deb() const { return deb_; }
  QString root() const { return dir_.filePath(QStringLiteral("root")); }
  // The path must begin with a slash, since it is simply joined to the root: "/usr/bin/pontelo"
  // becomes root()/usr/bin/pontelo.
  QString installed(const QString &path) const { return root() + path; }
  // Asked for a single field, dpkg-deb prints the bare value and a line end, which trimmed() takes
  // off.
  QString field(const QString &name) const {
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, name}).out.trimmed();
  }

  // Every file and link of the package, as paths from its root.
  QStringList files() const {
    QStringList out;
    // System adds links whose target does not exist, which an absolute link may well be in an
    // unpacked tree; Hidden adds dot files. Without them a stray file could escape the exact lists
    // the cases compare with.
    QDirIterator it(root(), QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      out << it.next().mid(root().size());
    // The iterator promises no order, so the expected lists are written in sorted order.
    out.sort();
    return out;
  }

private:
  QTemporaryDir dir_;
  QString deb_;
};

// Made by the first case that asks for it, for every case of the run.
const Package &package() {
  static const Package made(QStringLiteral("pontelo"));
  return made;
}

const Package &servicePackage() {
  static const Package made(QStringLiteral("pontelo-painel"));
  return made;
}

class DebianPackage : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so cases can take the program's
  // package as unpacked.
  void SetUp() override { ASSERT_FALSE(package().deb().isEmpty()) << "no package was made"; }
};

TEST_F(DebianPackage, ControlNamesTheProgramItsVersionAndWhatItLoads) {
  EXPECT_EQ(package().field(QStringLiteral("Package")), QStringLiteral("pontelo"));
  EXPECT_EQ(package().field(QStringLiteral("Version")), QStringLiteral(PONTELO_VERSION_TEXT));
  const QStringList depends =
      package().field(QStringLiteral("Depends")).split(QStringLiteral(", "));
  // An entry is either a bare name or a name followed by a version, as in "libc6 (>= 2.34)".
  // Requiring the space keeps libqt6sql6-ibase from standing in for libqt6sql6.
  const auto named = [&](const QString &name) {
    for (const QString &d : depends)
      if (d == name || d.startsWith(name + u' '))
        return true;
    return false;
  };
  // The first ones come from dpkg-shlibdeps; the others the program loads at run time.
  for (const char *name : {"libqt6core6", "libqt6widgets6", "libqt6sql6", "libcurl4", "libc6",
                           "libqt6sql6-ibase", "libqt6sql6-mysql", "libfbclient2"})
    EXPECT_TRUE(named(QLatin1String(name))) << name << " in " << depends.join(u' ').toStdString();
}

TEST_F(DebianPackage, HoldsTheProgramItsDefaultsADesktopEntryAnIconAndAUserUnit) {
  // The whole list is compared, so a new installed file must be added here, in its sorted place,
  // as well as to the package.
  EXPECT_EQ(
      package().files(),
      QStringList({"/usr/bin/pontelo", "/usr/lib/pontelo/modules/pontelo-post-curl.so",
                   "/usr/lib/pontelo/pontelo-tray", "/usr/lib/systemd/user/pontelo.service",
                   "/usr/share/applications/pontelo.desktop", "/usr/share/doc/pontelo/README.md",
                   "/usr/share/doc/pontelo/changelog.gz", "/usr/share/doc/pontelo/copyright",
                   "/usr/share/icons/hicolor/scalable/apps/pontelo.svg",
                   "/usr/share/man/man1/pontelo.1.gz", "/usr/share/pontelo/pontelo-defaults.ini"}))
      << "no autostart entry: the program writes one only when asked";
  EXPECT_TRUE(QFileInfo(package().installed("/usr/bin/pontelo")).isExecutable());
  EXPECT_TRUE(QFileInfo(package().installed("/usr/lib/pontelo/pontelo-tray")).isExecutable());
  EXPECT_EQ(fileBytes(package().installed("/usr/share/pontelo/pontelo-defaults.ini")),
            fileBytes(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini")));
  const QByteArray icon =
      fileBytes(package().installed("/usr/share/icons/hicolor/scalable/apps/pontelo.svg"));
  EXPECT_TRUE(icon.startsWith("<svg ")) << icon.left(40).toStdString();
}

// Debian's own checker: no error and no warning. Its informational notes are not held against the
// package.
TEST_F(DebianPackage, DebiansCheckerFindsNoErrorOrWarning) {
  for (const Package *made : {&package(), &servicePackage()}) {
    SCOPED_TRACE(made->deb().toStdString());
    const Outcome checked = run(QStringLiteral("lintian"), {made->deb()});
    // Findings are picked from the text by their E: or W: prefix, so that warnings count too and a
    // failure shows just those lines.
    QStringList findings;
    for (const QString &line : checked.out.split(u'\n'))
      if (line.startsWith(u"E: ") || line.startsWith(u"W: "))
        findings << line;
    EXPECT_EQ(findings.join(u'\n').toStdString(), "");
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  }
}

TEST_F(DebianPackage, ManualPagesReadAsOnes) {
  struct Case {
    const Package *made;
    const char *page;
    const char *option;
  };
  const Case cases[] = {
      {&package(), "/usr/share/man/man1/pontelo.1.gz", "--once"},
      {&servicePackage(), "/usr/share/man/man1/dashboard-service.1.gz", "--listen"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    // With sh -c, the first argument after the script becomes $0, so the path needs no quoting
    // inside the script. The exit code is that of man, the last command of the pipe.
    const Outcome checked =
        run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("zcat \"$0\" | man -l -"),
                                   c.made->installed(QLatin1String(c.page))});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    // Looking for a known option shows that the page produced its text, which the exit code of the
    // pipe alone would not tell.
    EXPECT_TRUE(checked.out.contains(QLatin1String(c.option))) << checked.out.toStdString();
  }
}

TEST_F(DebianPackage, TheServicePackageHoldsTheServiceItsUnitAndItsConfiguration) {
  EXPECT_EQ(servicePackage().field(QStringLiteral("Package")), QStringLiteral("pontelo-painel"));
  const QString depends = servicePackage().field(QStringLiteral("Depends"));
  // The space after libqt6sql6 matters: this is a plain text search, and without it
  // libqt6sql6-sqlite would satisfy the check.
  for (const char *name :
       {"libmicrohttpd12", "libqt6sql6 ", "libqt6sql6-sqlite", "libqt6sql6-mysql", "adduser"})
    EXPECT_TRUE(depends.contains(QLatin1String(name))) << name << " in " << depends.toStdString();
  EXPECT_EQ(servicePackage().files(),
            QStringList({"/etc/pontelo-painel/painel.conf", "/usr/bin/dashboard-service",
                         "/usr/lib/systemd/system/pontelo-painel.service",
                         "/usr/share/doc/pontelo-painel/changelog.gz",
                         "/usr/share/doc/pontelo-painel/copyright",
                         "/usr/share/man/man1/dashboard-service.1.gz"}));
  // The control files go beside root(), not in it, so that files() never lists them.
  const QString control = QDir(servicePackage().root()).filePath(QStringLiteral("../control"));
  const Outcome extracted =
      run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), servicePackage().deb(), control});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
  // dpkg asks before replacing a changed file named in conffiles, so an administrator's edits
  // survive an upgrade. The comparison also shows that no other file is listed.
  EXPECT_EQ(fileBytes(control + "/conffiles").trimmed(), "/etc/pontelo-painel/painel.conf");
  for (const char *script : {"postinst", "prerm", "postrm"}) {
    SCOPED_TRACE(script);
    // sh -n parses a script without running it, so only its syntax is tested here.
    EXPECT_EQ(
        run(QStringLiteral("sh"), {QStringLiteral("-n"), control + u'/' + QLatin1String(script)})
            .exitCode,
        0);
  }
  EXPECT_TRUE(fileBytes(control + "/postinst").contains("adduser --system --group"));
}

// The demo's profile fetches only what the demo runs; the test profile holds all of it and more.
TEST(InstallProfiles, TheDemoAsksForNoTestOnlyPackage) {
  // Lists one profile by way of the install script, one package per line; the empty part after the
  // last line end is dropped.
  const auto profile = [](const char *name) {
    const Outcome listed = run(QStringLiteral(PONTELO_SOURCE_DIR "/scripts/install-deps.sh"),
                               {QStringLiteral("--list"), QLatin1String(name)});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    return listed.out.split(u'\n', Qt::SkipEmptyParts);
  };
  const QStringList demo = profile("demo");
  const QStringList test = profile("test");
  for (const char *testOnly :
       {"libgtest-dev", "googletest", "chromium", "chromium-driver", "wine64",
        "g++-mingw-w64-x86-64-posix", "xvfb", "openbox", "xdotool", "at-spi2-core", "lintian",
        "mariadb-server", "firebird3.0-server", "imagemagick"})
    EXPECT_FALSE(demo.contains(QLatin1String(testOnly))) << testOnly;
  // The demo's list must be a subset of the test's, so a package added to the demo profile has to
  // be in the test profile too.
  for (const QString &package : demo)
    EXPECT_TRUE(test.contains(package)) << package.toStdString();
}

TEST_F(DebianPackage, DesktopEntryStartsTheInstalledProgramWithItsIcon) {
  const QString entry = package().installed("/usr/share/applications/pontelo.desktop");
  EXPECT_EQ(values(entry, QStringLiteral("Type")), QStringList{"Application"});
  // Exec has no folder, so the desktop finds the program through PATH.
  EXPECT_EQ(values(entry, QStringLiteral("Exec")), QStringList{"pontelo"});
  EXPECT_EQ(values(entry, QStringLiteral("Icon")), QStringList{"pontelo"});
  EXPECT_EQ(values(entry, QStringLiteral("Terminal")), QStringList{"false"});
  const Outcome checked = run(QStringLiteral("desktop-file-validate"), {entry});
  EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  // The validator can print hints and still exit with 0, so its output must be empty as well.
  EXPECT_EQ(checked.out.trimmed(), QString()) << "no hints or warnings";
}

TEST_F(DebianPackage, UserUnitRunsTheServiceAndRestartsItOnFailure) {
  const QString unit = package().installed("/usr/lib/systemd/user/pontelo.service");
  // ServiceOfTheUserUnitRunsUntilAskedToEnd splits this same line into program and option, so an
  // argument added here changes that case too.
  EXPECT_EQ(values(unit, QStringLiteral("ExecStart")), QStringList{"/usr/bin/pontelo --service"});
  EXPECT_EQ(values(unit, QStringLiteral("Restart")), QStringList{"on-failure"});
  EXPECT_EQ(values(unit, QStringLiteral("WantedBy")), QStringList{"default.target"});
  // The checker looks for the unit's program on this machine: a copy names the unpacked one.
  QTemporaryDir copyDir;
  // The copy keeps the .service ending, from which systemd tells the type of a unit.
  const QString copy = copyDir.filePath(QStringLiteral("pontelo.service"));
  test::writeFile(
      copy, fileBytes(unit).replace("ExecStart=/usr/",
                                    "ExecStart=" + QFile::encodeName(package().root()) + "/usr/"));
  const Outcome checked = run(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), copy});
  EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  // Warnings go to standard error and need not change the exit code, so both are checked.
  EXPECT_EQ(checked.err.trimmed(), QString()) << "no warnings";
}

// The system unit: valid to systemd's checker, hardened the way Debian's daemons are, and its
// exposure as systemd scores it (recorded with the test's result).
TEST_F(DebianPackage, TheServiceUnitIsValidAndHardened) {
  const QString unit = servicePackage().installed("/usr/lib/systemd/system/pontelo-painel.service");
  EXPECT_EQ(values(unit, QStringLiteral("ExecStart")),
            QStringList{"/usr/bin/dashboard-service --config /etc/pontelo-painel/painel.conf"});
  // Each key must appear exactly once with exactly this value, since values() returns one entry
  // per matching line.
  const std::pair<const char *, const char *> hardening[] = {
      {"User", "pontelo-painel"},    {"StateDirectory", "pontelo-painel"},
      {"ProtectSystem", "strict"},   {"NoNewPrivileges", "yes"},
      {"PrivateTmp", "yes"},         {"RestrictAddressFamilies", "AF_INET AF_INET6 AF_UNIX"},
      {"CapabilityBoundingSet", ""},
  };
  for (const auto &[key, value] : hardening)
    EXPECT_EQ(values(unit, QLatin1String(key)), QStringList{QLatin1String(value)}) << key;
  // The checker looks for the unit's program on this machine: a copy names the unpacked one.
  QTemporaryDir copyDir;
  const QString copy = copyDir.filePath(QStringLiteral("pontelo-painel.service"));
  test::writeFile(copy, fileBytes(unit).replace(
                            "ExecStart=/usr/",
                            "ExecStart=" + QFile::encodeName(servicePackage().root()) + "/usr/"));
  // It reads the unit's Documentation= page: the one the package holds.
  QProcessEnvironment withPages = QProcessEnvironment::systemEnvironment();
  // The page exists only in the unpacked tree, where man would not look by itself.
  withPages.insert(QStringLiteral("MANPATH"), servicePackage().installed("/usr/share/man"));
  const Outcome checked =
      run(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), copy}, withPages);
  EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  EXPECT_EQ(checked.err.trimmed(), QString()) << "no warnings";

  // Offline mode scores the unit file itself, so the service need not be loaded in a running
  // systemd.
  const Outcome scored = run(QStringLiteral("systemd-analyze"),
                             {QStringLiteral("security"), QStringLiteral("--offline=true"),
                              QStringLiteral("--no-pager"), copy});
  // For a line such as "Overall exposure level for x.service: 1.5 OK" the first group holds 1.5
  // and the second OK.
  const QRegularExpression overall(
      QStringLiteral("Overall exposure level for \\S+: ([0-9.]+) (\\S+)"));
  const QRegularExpressionMatch score = overall.match(scored.out);
  // Fatal, because everything below uses the captured groups.
  ASSERT_TRUE(score.hasMatch()) << scored.out.toStdString() << scored.err.toStdString();
  RecordProperty("systemd_security_exposure", score.captured(1).toStdString());
  std::cout << "systemd-analyze security: " << score.captured(1).toStdString() << ' '
            << score.captured(2).toStdString() << std::endl;
  // systemd scores from 0 to 10, lower meaning less exposed. A score of 1.9 passes and 2.0 does
  // not.
  EXPECT_LT(score.captured(1).toDouble(), 2.0) << scored.out.toStdString();
}

// The packaged service reads the configuration file it ships (the command line wins over it), and
// its operator command run by root leaves the service's user owning every file it made.
TEST_F(DebianPackage, TheServiceReadsItsConfigurationAndTheOperatorWorksAsItsUser) {
  const QString program = servicePackage().installed("/usr/bin/dashboard-service");
  const QString config = servicePackage().installed("/etc/pontelo-painel/painel.conf");
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("dados"));
  const QString ports = dir.filePath(QStringLiteral("portas"));
  QProcess service;
  // Port 0 lets the system choose a free one, so the case cannot clash with a service already
  // running here.
  service.start(program, {QStringLiteral("--config"), config, QStringLiteral("--data"), data,
                          QStringLiteral("--http-port"), QStringLiteral("0"),
                          QStringLiteral("--ports-file"), ports});
  ASSERT_TRUE(service.waitForStarted());
  // Waits for the ports file for at most 100 x 100 ms = 10 s, so that the signal does not normally
  // arrive while the service is still starting.
  for (int i = 0; i < 100 && !QFileInfo::exists(ports); ++i)
    QThread::msleep(100);
  ::kill(pid_t(service.processId()), SIGTERM);
  ASSERT_TRUE(service.waitForFinished(10000));
  EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardError().toStdString();
  const QString said = QString::fromUtf8(service.readAllStandardOutput());
  EXPECT_TRUE(said.startsWith(QStringLiteral("http://127.0.0.1:"))) << said.toStdString();
  // The database under the --data folder shows that the command line won over the configuration
  // file.
  EXPECT_TRUE(QFileInfo(data + QStringLiteral("/painel.sqlite")).isFile());

  // The checks above run for any user. A failure they recorded still counts, because a skip does
  // not hide it.
  if (::geteuid() != 0)
    GTEST_SKIP() << "the operator's switch to the service's user needs root";
  // The service's user must reach its folder through the scratch one.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
  const QString owned = dir.filePath(QStringLiteral("do-servico"));
  ASSERT_TRUE(QDir().mkpath(owned));
  // The package was only unpacked, so its own user may not exist here; another unprivileged id
  // takes its place.
  constexpr uid_t kNobody = 65534;
  // The folder's owner is what the case varies: the command below is started by root, and the
  // files it makes there must belong to this id.
  ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), kNobody, kNobody), 0);
  const Outcome added =
      run(program, {QStringLiteral("empresa"), QStringLiteral("adicionar"),
                    QStringLiteral("dono@padaria.example"), QStringLiteral("--config"), config,
                    QStringLiteral("--data"), owned});
  EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
  const QStringList made = QDir(owned).entryList(QDir::Files | QDir::Hidden);
  // Without this check, a command that wrote nothing would pass the loop below unnoticed.
  EXPECT_FALSE(made.isEmpty());
  for (const QString &name : made)
    EXPECT_EQ(QFileInfo(QDir(owned).filePath(name)).ownerId(), kNobody) << name.toStdString();
}

// The installed program on the demo database, its settings in the configuration folder of a
// scratch home, posting to the dashboard service of the test run.
class InstalledProgram : public DebianPackage {
protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // before going on.
    DebianPackage::SetUp();
    if (HasFatalFailure())
      return;
    service_ = test::dashboardServiceHttp();
    if (service_.isEmpty())
      PONTELO_MISSING_SERVICE("PONTELO_TEST_SERVICE_HTTP is not set (run scripts/test.sh)");
    // Registration comes before any run of the program, and its account must be the one
    // writeSettings() puts in app.ini.
    ASSERT_TRUE(test::registerWithService(service_, QStringLiteral("pacote@teste.example")));
    // The helper returns a message on failure and an empty string on success.
    const QString failure = test::makeDemoDatabase(path("demo.fdb"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  QString path(const QString &name) const { return dir_.filePath(name); }

  // The settings a shop would have in its configuration folder.
  void writeSettings(const QString &folder) {
    test::writeFile(QDir(folder).filePath(QStringLiteral("Banco.ini")),
                    "[BD]\nPath=" + QFile::encodeName(path("demo.fdb")) + "\n");
    // The api value is the service's address with /app.php added, so the program posts to the
    // service of this test run.
    test::writeFile(QDir(folder).filePath(QStringLiteral("app.ini")),
                    "[config]\nemail=pacote@teste.example\ntempo=1\napi=" + service_.toUtf8() +
                        "/app.php\nSincVendas=1\nSincNFe=1\n");
  }

  // A user's session: a home of its own, with or without XDG_CONFIG_HOME.
  QProcessEnvironment session(const QString &configHome) const {
    // Starts from the real environment, so PATH and the like remain, and then moves the home,
    // state and runtime folders into the scratch one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path("home"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path("state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("."));
    // The variable is removed, not just left alone: a value inherited from the tester's own
    // session would otherwise be used in place of home/.config.
    if (configHome.isEmpty())
      env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    else
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return env;
  }

  // googletest makes a new fixture object for each test, so every test starts with an empty
  // folder.
  QTemporaryDir dir_;
  QString service_;
};

TEST_F(InstalledProgram, OnceSyncsTheDemoDatabaseWithItsSettingsInTheConfigurationFolder) {
  struct Case {
    const char *name;
    QString configHome;
    QString settings;
  };
  // An empty configHome makes session() drop XDG_CONFIG_HOME, and the settings then have to be
  // found under .config in the home folder.
  const Case cases[] = {
      {"XDG_CONFIG_HOME set", path("xdg"), path("xdg/pontelo")},
      {"XDG_CONFIG_HOME unset", {}, path("home/.config/pontelo")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(c.settings);
    const Outcome once = run(package().installed("/usr/bin/pontelo"), {QStringLiteral("--once")},
                             session(c.configHome), path("."));
    EXPECT_EQ(once.exitCode, 0) << once.out.toStdString() << once.err.toStdString();
    EXPECT_TRUE(once.out.startsWith(QStringLiteral("Sincronização foi feita com sucesso.\n")))
        << once.out.toStdString();
    // The text may continue after the success line, so the whole output is searched for a reported
    // failure.
    EXPECT_FALSE(once.out.contains(QStringLiteral("Falha"))) << once.out.toStdString();
    EXPECT_TRUE(QFileInfo(path("state/pontelo/pontelo.log")).isFile());
  }
  EXPECT_EQ(QDir(package().installed("/usr/bin")).entryList(QDir::Files), QStringList{"pontelo"})
      << "nothing written beside the installed program";
}

TEST_F(InstalledProgram, ServiceOfTheUserUnitRunsUntilAskedToEnd) {
  writeSettings(path("xdg/pontelo"));
  // The command is read from the packaged unit, so the case runs what systemd would.
  // "/usr/bin/pontelo --service" splits into two parts; with no ExecStart, value(0) is empty and
  // splits into one, which the size check stops before exec[1] is read.
  const QStringList exec = values(package().installed("/usr/lib/systemd/user/pontelo.service"),
                                  QStringLiteral("ExecStart"))
                               .value(0)
                               .split(u' ');
  ASSERT_EQ(exec.size(), 2);
  QProcess service;
  service.setProcessEnvironment(session(path("xdg")));
  service.start(package().installed(exec[0]), {exec[1]});
  ASSERT_TRUE(service.waitForStarted());
  // False is the good answer here: after 3 s the service is still running.
  ASSERT_FALSE(service.waitForFinished(3000))
      << "the service ended by itself: " << service.readAllStandardOutput().toStdString();
  ::kill(pid_t(service.processId()), SIGTERM);
  ASSERT_TRUE(service.waitForFinished(30000));
  // Death by the signal itself would count as a crash exit, so this shows that the service caught
  // SIGTERM and ended on its own.
  EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardOutput().toStdString();
}

// Started as the desktop entry starts it, the installed program hands the tray to the window
// program in its private folder, which reads the installed defaults (without them it would stop
// at an error box) and takes the single-instance lock.
TEST_F(InstalledProgram, TheTrayRunsTheInstalledWindowProgram) {
  writeSettings(path("xdg/pontelo"));
  QProcessEnvironment environment = session(path("xdg"));
  // The offscreen platform lets the window program run without a display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess tray;
  tray.setProcessEnvironment(environment);
  tray.start(package().installed("/usr/bin/pontelo"), {});
  ASSERT_TRUE(tray.waitForStarted());
  const QDeadlineTimer deadline(60000);
  // Stops when the lock is held, when 60 s have passed or when the process has ended. The 50 ms
  // wait for the end also paces the loop.
  while (!test::holdsOpen(tray.processId(), QStringLiteral(".lock")) && !deadline.hasExpired() &&
         !tray.waitForFinished(50)) {
  }
  // Asked again because the loop has other ways to end than the lock being held.
  EXPECT_TRUE(test::holdsOpen(tray.processId(), QStringLiteral(".lock")))
      << tray.readAllStandardError().toStdString();
  // The process id is still the one started as pontelo, so the launcher was replaced by the window
  // program and did not start it as a child. The signal below therefore reaches the window program
  // directly. The kernel's link holds a resolved path, hence the canonical one on the other side.
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(tray.processId())).symLinkTarget(),
            QFileInfo(package().installed("/usr/lib/pontelo/pontelo-tray")).canonicalFilePath());
  ::kill(pid_t(tray.processId()), SIGTERM);
  ASSERT_TRUE(tray.waitForFinished(30000));
  EXPECT_EQ(tray.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tray.exitCode(), 0) << tray.readAllStandardError().toStdString();
}

} // namespace
} // namespace pontelo

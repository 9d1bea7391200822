#include "support/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QString kService = QStringLiteral(PONTELO_BUILD_DIR "/service/dashboard-service");

// What the service said at start: under systemd both streams are its journal.
struct Started {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the service until it has written its ports file (then stops it) or ended by itself.
Started start(const QTemporaryDir &dir, const QStringList &arguments) {
  const QString ports = dir.filePath(QStringLiteral("portas"));
  QFile::remove(ports);
  QProcess service;
  service.start(kService, arguments + QStringList{QStringLiteral("--ports-file"), ports});
  EXPECT_TRUE(service.waitForStarted());
  const QDeadlineTimer deadline(30000);
  while (!QFile::exists(ports) && !deadline.hasExpired() && !service.waitForFinished(50)) {
  }
  if (service.state() == QProcess::Running) {
    ::kill(pid_t(service.processId()), SIGTERM);
    EXPECT_TRUE(service.waitForFinished(10000));
  }
  return {service.exitStatus() == QProcess::NormalExit ? service.exitCode() : -1,
          QString::fromUtf8(service.readAllStandardOutput()),
          QString::fromUtf8(service.readAllStandardError())};
}

TEST(ServiceStartup, SaysHowShopsRegisterWhereTheirDataGoesAndEveryAddress) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("dados"));
  const Started run = start(
      dir, {QStringLiteral("--data"), data, QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--listen"), QStringLiteral("::1"), QStringLiteral("--http-port"),
            QStringLiteral("0"), QStringLiteral("--registro"), QStringLiteral("aprovado")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("http://127.0.0.1:"))) << run.out.toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("http://[::1]:"))) << run.out.toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("registro aprovado"));
  EXPECT_EQ(lines[3], QStringLiteral("pasta de dados ") + data);
  EXPECT_EQ(lines[4], QStringLiteral("dados em sqlite:") + data);
}

// A file the service cannot use stops it at once, naming the file, the system's reason and the
// option that sets it.
TEST(ServiceStartup, AFileItCannotUseIsNamedWithTheReasonAndItsOption) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("dados"));
  const QString plain = dir.filePath(QStringLiteral("arquivo"));
  test::writeFile(plain, "não é uma pasta\n");
  const QString missing = dir.filePath(QStringLiteral("nao-existe.pem"));
  const QStringList https{QStringLiteral("--data"), data, QStringLiteral("--https-port"),
                          QStringLiteral("0")};
  struct Case {
    const char *name;
    QStringList arguments;
    QString file;
    const char *reason;
    const char *option;
    int exitCode;
  };
  const Case cases[] = {
      {"certificate missing",
       https + QStringList{QStringLiteral("--cert"), missing, QStringLiteral("--key"), plain},
       missing, "No such file or directory", "--cert", 1},
      {"key is a folder",
       https + QStringList{QStringLiteral("--cert"), plain, QStringLiteral("--key"), dir.path()},
       dir.path(), "Is a directory", "--key", 1},
      {"certificate below a file",
       https + QStringList{QStringLiteral("--cert"), plain + QStringLiteral("/cert.pem"),
                           QStringLiteral("--key"), plain},
       plain + QStringLiteral("/cert.pem"), "Not a directory", "--cert", 1},
      {"data folder below a file",
       {QStringLiteral("--data"), plain + QStringLiteral("/dados")},
       plain + QStringLiteral("/dados"),
       "Not a directory",
       "--data",
       1},
      {"configuration missing",
       {QStringLiteral("--config"), missing},
       missing,
       "No such file or directory",
       "--config",
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Started run = start(dir, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << "nothing listened: " << run.out.toStdString();
    const QString said = run.err.section(u'\n', 0, 0);
    EXPECT_TRUE(said.contains(c.file + u':')) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.reason))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.option) + u'.')) << said.toStdString();
  }
}

} // namespace
} // namespace pontelo::service

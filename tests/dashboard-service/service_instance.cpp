#include "service_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <thread>
#include <vector>

namespace pontelo::test {
namespace {

const QString kScript = QStringLiteral(PONTELO_SOURCE_DIR "/scripts/dashboard-service.sh");

// Returns the value up to the first white space, or an empty string when no such line was printed.
QString exported(const QString &lines, const QString &name) {
  const QRegularExpression line(QStringLiteral("export %1=(\\S+)").arg(name));
  return line.match(lines).captured(1);
}

} // namespace

ServiceInstance::ServiceInstance(bool testPaths,
                                 const std::function<void(const QString &)> &prepare,
                                 const QString &registration, const QStringList &arguments) {
  // Keeps each option starting with --store together with its value, so that approve can work on
  // the same store as the service. Stopping one short of the end keeps arguments[i + 1] in range.
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i].startsWith(QStringLiteral("--store")))
      storeArguments_ << arguments[i] << arguments[i + 1];
  // The folder must exist before prepare runs, and prepare must finish before the service starts,
  // so that files it puts there are in place from the beginning.
  QDir().mkpath(dataFolder());
  if (prepare)
    prepare(dataFolder());
  QProcess script;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PONTELO_BUILD_DIR"), QStringLiteral(PONTELO_BUILD_DIR));
  environment.insert(QStringLiteral("PONTELO_SERVICE_TEST_PATHS"),
                     testPaths ? QStringLiteral("1") : QStringLiteral("0"));
  environment.insert(QStringLiteral("PONTELO_SERVICE_REGISTRATION"), registration);
  // The list travels as one string joined by spaces, so no single argument may contain a space.
  environment.insert(QStringLiteral("PONTELO_SERVICE_ARGUMENTS"), arguments.join(u' '));
  script.setProcessEnvironment(environment);
  script.start(kScript, {QStringLiteral("start"), folder_.path()});
  // Waits for the script, not for the service itself. The exit code has meaning only once the
  // script has finished, hence the order of the two tests. On failure the addresses stay empty and
  // failure_ holds the script's error output.
  if (!script.waitForFinished(60000) || script.exitCode() != 0) {
    failure_ = QStringLiteral("the service did not start: ") +
               QString::fromUtf8(script.readAllStandardError());
    return;
  }
  const QString lines = QString::fromUtf8(script.readAllStandardOutput());
  http_ = exported(lines, QStringLiteral("PONTELO_TEST_SERVICE_HTTP"));
  https_ = exported(lines, QStringLiteral("PONTELO_TEST_SERVICE_HTTPS"));
  authority_ = exported(lines, QStringLiteral("PONTELO_TEST_CA"));
}

// Stops the service even after a failed start. folder_ is a member and is destroyed only after
// this body, so the stop command can still use its path.
ServiceInstance::~ServiceInstance() {
  QProcess script;
  script.start(kScript, {QStringLiteral("stop"), folder_.path()});
  script.waitForFinished(30000);
}

QString ServiceInstance::dataFolder() const {
  return folder_.filePath(QStringLiteral("dashboard-service/data"));
}

// Reads the file afresh on each call; 0 means that it is missing or holds no number.
qint64 ServiceInstance::pid() const {
  QFile file(folder_.filePath(QStringLiteral("dashboard-service/service.pid")));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

qint64 ServiceInstance::peakMemory() const {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  // VmHWM is the peak resident memory, which Linux reports in kB: 2048 kB becomes 2097152 bytes.
  // Without a matching line the result is 0.
  const QRegularExpression line(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
  return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong() * 1024;
}

QByteArray ServiceInstance::log() const {
  QFile file(QDir(dataFolder()).filePath(QStringLiteral("dashboard-service.log")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace pontelo::test

namespace pontelo::test {

QByteArray ServiceInstance::approve(const QByteArray &email) const {
  QProcess command;
  command.start(QStringLiteral(PONTELO_BUILD_DIR "/service/dashboard-service"),
                QStringList{QStringLiteral("empresa"), QStringLiteral("adicionar"),
                            QString::fromUtf8(email), QStringLiteral("--data"), dataFolder()} +
                    storeArguments_);
  if (!command.waitForFinished(30000) || command.exitCode() != 0)
    return {};
  const QRegularExpression line(QStringLiteral("Código de acesso: (\\S+)"));
  return line.match(QString::fromUtf8(command.readAllStandardOutput())).captured(1).toUtf8();
}

void stopTogether(std::span<std::optional<ServiceInstance>> processes) {
  std::vector<std::thread> stopping;
  for (std::optional<ServiceInstance> &process : processes)
    stopping.emplace_back([&process] { process.reset(); });
  for (std::thread &stopped : stopping)
    stopped.join();
}

} // namespace pontelo::test

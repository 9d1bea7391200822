/*
 * Starts the service binary as a child process and blocks until its ports file exists, then takes
 * the port and loopback base URL from it. A service that does not start, or leaves no readable
 * ports file, ends construction with an exception. The destructor stops the process and waits for
 * it.
 */
#include "bench_service.h"

#include <QFile>
#include <QThread>
#include <stdexcept>

namespace pontelo::bench {

BenchService::BenchService(const QString &dataFolder, const QStringList &moreArguments,
                           const QStringList &environment) {
  const QString ports = dataFolder + QStringLiteral("/ports");
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  // Only the first '=' splits an entry, so "A=b=c" sets A to "b=c".
  for (const QString &entry : environment)
    variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  process_.setProcessEnvironment(variables);
  process_.setStandardOutputFile(dataFolder + QStringLiteral("/stdout.log"));
  process_.setStandardErrorFile(dataFolder + QStringLiteral("/stderr.log"));
  process_.start(
      QStringLiteral(PONTELO_SERVICE_BINARY),
      QStringList{QStringLiteral("--data"), dataFolder, QStringLiteral("--ports-file"), ports} +
          moreArguments);
  if (!process_.waitForStarted())
    throw std::runtime_error("the service did not start");
  // Up to 200 naps of 50 ms, so about 10 s.
  for (int wait = 0; wait < 200 && !QFile::exists(ports); ++wait)
    QThread::msleep(50);
  QFile file(ports);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("the service did not report its port");
  for (const QByteArray &line : file.readAll().split('\n'))
    if (line.startsWith("http=")) {
      port_ = line.mid(5).toInt();
      base_ = "http://127.0.0.1:" + QByteArray::number(port_);
    }
}

BenchService::~BenchService() {
  process_.terminate();
  if (!process_.waitForFinished(10000))
    process_.kill();
  process_.waitForFinished();
}

} // namespace pontelo::bench

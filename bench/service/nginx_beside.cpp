/*
 * Runs a private nginx that serves given bytes, as a baseline for the service's own figures. The
 * constructor writes the files and a generated configuration into a temporary folder, starts nginx
 * there and polls the first file until it answers. What goes wrong on the way is kept as text in
 * unavailable_ instead of being thrown, so callers must look at that before using the base URL.
 */
#include "nginx_beside.h"

#include "http_load.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pontelo::bench {
namespace {

// A port the system has just handed out on 127.0.0.1 and taken back.
int freePort() {
  // Binding with port 0 lets the system choose, and getsockname reads the choice back. A failure
  // at any step returns 0.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
      ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (socket >= 0)
    ::close(socket);
  return port;
}

// Builds the whole nginx.conf as text. The n-th file gets an exact-match location that serves
// "/f<n>" under the folder, the name the constructor wrote it by, so both must number the list
// alike: the second file is f1 in each.
QByteArray configuration(const QString &folder, int workers, int port,
                         const QList<ServedFile> &files) {
  const QByteArray root = folder.toUtf8();
  QByteArray locations;
  int index = 0;
  for (const ServedFile &file : files) {
    locations += "    location = " + file.path + " {\n      default_type \"" + file.contentType +
                 "\";\n      try_files /f" + QByteArray::number(index++) + " =404;\n";
    if (!file.contentEncoding.isEmpty())
      locations += "      add_header Content-Encoding " + file.contentEncoding + ";\n";
    locations += "    }\n";
  }
  // As root the workers would otherwise take a user that cannot read the bench's folder.
  const QByteArray user = geteuid() == 0 ? "user root;\n" : "";
  // With "daemon off" the process started stays the nginx master, so its state can be watched and
  // signals reach it. The pid, log and temporary paths all point into the bench's folder, away
  // from those of an installed nginx.
  return user + "daemon off;\nworker_processes " + QByteArray::number(workers) + ";\npid " + root +
         "/nginx.pid;\nerror_log " + root + "/error.log;\nevents { worker_connections 4096; }\n" +
         "http {\n  access_log off;\n  keepalive_requests 100000000;\n  client_body_temp_path " +
         root + "/tmp;\n  proxy_temp_path " + root + "/tmp;\n  fastcgi_temp_path " + root +
         "/tmp;\n  uwsgi_temp_path " + root + "/tmp;\n  scgi_temp_path " + root + "/tmp;\n" +
         "  server {\n    listen 127.0.0.1:" + QByteArray::number(port) + ";\n    root " + root +
         ";\n" + locations + "  }\n}\n";
}

bool answers(const QByteArray &base, const QByteArray &path) {
  HttpClient client(base);
  return client.get(path).status == 200;
}

} // namespace

// `files` must hold at least one entry, because the first serves as the readiness probe.
NginxBeside::NginxBeside(int workers, const QList<ServedFile> &files) {
  const QString nginx = QStandardPaths::findExecutable(
      QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  if (nginx.isEmpty()) {
    unavailable_ = QStringLiteral("nginx is not installed (scripts/install-deps.sh test)");
    return;
  }
  const QString folder = folder_.path();
  QDir(folder).mkpath(QStringLiteral("tmp"));
  for (qsizetype i = 0; i < files.size(); ++i) {
    QFile file(folder + QStringLiteral("/f%1").arg(i));
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(files[i].bytes) != files[i].bytes.size()) {
      unavailable_ = QStringLiteral("cannot write %1").arg(file.fileName());
      return;
    }
  }
  const int port = freePort();
  QFile config(folder + QStringLiteral("/nginx.conf"));
  if (!config.open(QIODevice::WriteOnly) ||
      config.write(configuration(folder, workers, port, files)) < 0) {
    unavailable_ = QStringLiteral("cannot write %1").arg(config.fileName());
    return;
  }
  // Closing flushes the buffered text, so nginx reads a complete configuration.
  config.close();
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(nginx, {QStringLiteral("-p"), folder, QStringLiteral("-c"), config.fileName(),
                         QStringLiteral("-e"), folder + QStringLiteral("/error.log")});
  base_ = "http://127.0.0.1:" + QByteArray::number(port);
  QElapsedTimer waited;
  waited.start();
  // Ends as soon as nginx exits, the first file answers 200 or 10 s have passed.
  while (process_.state() != QProcess::NotRunning && waited.elapsed() < 10000 &&
         !answers(base_, files.front().path))
    QThread::msleep(50);
  // The loop does not say why it ended, so both conditions are tested again.
  if (process_.state() == QProcess::NotRunning || !answers(base_, files.front().path)) {
    QFile log(folder + QStringLiteral("/error.log"));
    log.open(QIODevice::ReadOnly);
    unavailable_ = QStringLiteral("nginx did not start: ") +
                   QString::fromUtf8(process_.readAll() + log.readAll()).trimmed();
  }
}

NginxBeside::~NginxBeside() {
  // SIGTERM to the master, which ends its workers.
  process_.terminate();
  if (!process_.waitForFinished(10000))
    process_.kill();
  // The folder is deleted after this body, so nginx has to be gone first. If it was never started,
  // these calls return at once.
  process_.waitForFinished();
}

} // namespace pontelo::bench

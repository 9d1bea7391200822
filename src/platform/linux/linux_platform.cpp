#include "platform/platform.h"

#include "common/error.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace pontelo {
namespace {

// The file version travels inside the executable as a marker that fileVersion() finds again.
[[gnu::used]] const char kVersionMarker[] = "PONTELO-FILE-VERSION=" PONTELO_VERSION_TEXT;

QString desktopEntry(const QString &name, const QString &target, const QString &workingFolder) {
  // Desktop sessions start autostart entries after the panel when asked to; the delay covers
  // sessions whose tray host comes up late.
  return QStringLiteral("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=%1\n"
                        "Exec=\"%2\"\n"
                        "Path=%3\n"
                        "Terminal=false\n"
                        "X-GNOME-Autostart-enabled=true\n"
                        "X-GNOME-Autostart-Delay=5\n"
                        "X-KDE-autostart-after=panel\n"
                        "X-KDE-autostart-phase=2\n"
                        "X-MATE-Autostart-Delay=5\n")
      .arg(name, target, workingFolder);
}

bool writeText(const QString &path, const QString &text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

QString autostartFolder() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("autostart"));
}

bool interfaceIsUp(const QString &name) {
  QFile flags(QStringLiteral("/sys/class/net/%1/flags").arg(name));
  if (!flags.open(QIODevice::ReadOnly))
    return false;
  bool ok = false;
  const uint value = QString::fromLatin1(flags.readAll()).trimmed().toUInt(&ok, 16);
  return ok && (value & 0x1u) != 0; // IFF_UP
}

class LinuxPlatform final : public Platform {
public:
  ~LinuxPlatform() override { releaseSingleInstance(); }

  bool isAppAlreadyRunning(const QString &mutexName) override {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isWritable())
      folder = QDir::tempPath();
    const QByteArray path =
        QFile::encodeName(QDir(folder).filePath(mutexName + QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
      return false; // without a lock file the program still runs, as a single copy or not
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return true;
    }
    releaseSingleInstance();
    lockFd_ = fd;
    return false;
  }

  void releaseSingleInstance() override {
    if (lockFd_ >= 0)
      ::close(lockFd_);
    lockFd_ = -1;
  }

  QString productName() override {
    QFile release(QStringLiteral("/etc/os-release"));
    if (!release.open(QIODevice::ReadOnly))
      return {};
    QTextStream in(&release);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.startsWith(QStringLiteral("PRETTY_NAME="))) {
        QString value = line.mid(12).trimmed();
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
          value = value.mid(1, value.size() - 2);
        return value;
      }
    }
    return {};
  }

  QString userName() override {
    const passwd *pw = ::getpwuid(::geteuid());
    if (pw == nullptr)
      return {};
    const QString name = QString::fromLocal8Bit(pw->pw_name);
    return name.size() < 25 ? name : QString(); // 24 characters and the terminating zero
  }

  void createShortcut(const QString &linkPath, const QString &target,
                      const QString &workingFolder) override {
    writeText(linkPath,
              desktopEntry(QFileInfo(linkPath).completeBaseName(), target, workingFolder));
  }

  void writeRunValue(const QString &name, const QString &command) override {
    const QString folder = autostartFolder();
    const QFileInfo exe(command);
    if (!QDir().mkpath(folder) ||
        !writeText(QDir(folder).filePath(name + QStringLiteral(".desktop")),
                   desktopEntry(name, command, exe.absolutePath() + u'/')))
      throw Error(
          QStringLiteral("Não foi possível gravar o valor '%1' da inicialização com o sistema")
              .arg(name));
  }

  void deleteRunValue(const QString &name) override {
    QFile::remove(QDir(autostartFolder()).filePath(name + QStringLiteral(".desktop")));
  }

  bool internetConnected(quint32 &flags) override {
    flags = 0;
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
      return false;
    QTextStream in(&routes);
    in.readLine(); // header
    while (!in.atEnd()) {
      const QStringList cols = in.readLine().split(u'\t', Qt::SkipEmptyParts);
      if (cols.size() < 4 || cols[1] != QStringLiteral("00000000"))
        continue;
      bool ok = false;
      const uint routeFlags = cols[3].toUInt(&ok, 16);
      if (ok && (routeFlags & 0x1u) != 0 && interfaceIsUp(cols[0].trimmed())) {
        flags = 0x1; // a route to the outside on an interface that is up
        return true;
      }
    }
    return false;
  }

  QString fileVersion(const QString &path) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    const QByteArray bytes = file.readAll();
    const QByteArray prefix = QByteArray(kVersionMarker).left(qstrlen("PONTELO-FILE-VERSION="));
    static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
      const QString rest = QString::fromLatin1(bytes.mid(at + prefix.size(), 24));
      const auto match = version.match(rest);
      if (match.hasMatch())
        return match.captured(0);
    }
    return {};
  }

  void openFile(const QString &path) override {
    QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
  }

private:
  int lockFd_ = -1;
};

} // namespace

std::unique_ptr<Platform> createPlatform() {
  return std::make_unique<LinuxPlatform>();
}

} // namespace pontelo

#include "platform/platform.h"

#include "common/error.h"
#include "common/state_folder.h"
#include "platform/linux/default_route.h"
#include "platform/linux/desktop_entry.h"
#include "platform/linux/instance_lock.h"
#include "platform/linux/os_release.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace pontelo {
namespace {

// The file version travels inside the executable as a marker that fileVersion() finds again.
[[gnu::used]] const char kVersionMarker[] = "PONTELO-FILE-VERSION=" PONTELO_VERSION_TEXT;
// The version after the marker fits in this many characters.
constexpr qsizetype kVersionRoom = 24;
constexpr qsizetype kVersionPiece = 64 * 1024;

// "major.minor.release.build" where a marker's text ends; empty when none is there.
QString versionAt(const QByteArray &bytes, qsizetype at) {
  static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
  return version.match(QString::fromLatin1(bytes.mid(at, kVersionRoom))).captured(0);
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

// Named as the installed program's desktop entry (pontelo.desktop), so that sessions take the two
// for one application.
QString autostartEntry(const QString &name) {
  return QDir(autostartFolder()).filePath(name.toLower() + QStringLiteral(".desktop"));
}

// Earlier versions named the entry as the value ("Pontelo.desktop"); it goes with the new one.
void removeEarlierEntry(const QString &name) {
  if (name != name.toLower())
    QFile::remove(QDir(autostartFolder()).filePath(name + QStringLiteral(".desktop")));
}

bool interfaceIsUp(const QString &name) {
  QFile flags(QStringLiteral("/sys/class/net/%1/flags").arg(name));
  if (!flags.open(QIODevice::ReadOnly))
    return false;
  bool ok = false;
  const uint value = QString::fromLatin1(flags.readAll()).trimmed().toUInt(&ok, 16);
  return ok && (value & 0x1u) != 0; // IFF_UP
}

QString readText(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LinuxPlatform final : public Platform {
public:
  // The lock lives beside the log and the status it keeps to one copy, where every copy of the
  // user finds it: a runtime folder is one a cron job or a service may not be given.
  bool isAppAlreadyRunning(const QString &mutexName) override {
    return instance_.takenByAnother(stateFolder(), mutexName);
  }

  void releaseSingleInstance() override { instance_.release(); }

  QString productName() override {
    // The system's own release file, or the vendor's copy where the system has none.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
      const QString text = readText(QString::fromLatin1(path));
      if (!text.isEmpty())
        return osReleasePrettyName(text);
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
              autostartDesktopEntry(QFileInfo(linkPath).completeBaseName(), target, workingFolder));
  }

  void writeRunValue(const QString &name, const QString &command) override {
    const QString folder = autostartFolder();
    const QFileInfo exe(command);
    if (!QDir().mkpath(folder) ||
        !writeText(autostartEntry(name),
                   autostartDesktopEntry(name, command, exe.absolutePath() + u'/')))
      throw Error(
          QStringLiteral("Não foi possível gravar o valor '%1' da inicialização com o sistema")
              .arg(name));
    removeEarlierEntry(name);
  }

  void deleteRunValue(const QString &name) override {
    QFile::remove(autostartEntry(name));
    removeEarlierEntry(name);
  }

  bool internetConnected(quint32 &flags) override {
    const bool connected =
        hasDefaultRoute(readText(QStringLiteral("/proc/net/route")),
                        readText(QStringLiteral("/proc/net/ipv6_route")), interfaceIsUp);
    flags = connected ? 0x1u : 0u; // a route to the outside on an interface that is up
    return connected;
  }

  // Read in pieces: the executable is tens of megabytes with its debugging information, and the
  // window reads its version at start-up.
  QString fileVersion(const QString &path) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    const QByteArray prefix = QByteArray(kVersionMarker).left(qstrlen("PONTELO-FILE-VERSION="));
    const qsizetype wanted = prefix.size() + kVersionRoom;
    QByteArray window;
    bool atEnd = false;
    while (!atEnd) {
      const QByteArray piece = file.read(kVersionPiece);
      atEnd = piece.size() < kVersionPiece;
      window += piece;
      // A marker too near the window's end for its version to follow is looked at again with the
      // next piece.
      const qsizetype last = atEnd ? window.size() : window.size() - wanted;
      for (qsizetype at = window.indexOf(prefix); at >= 0 && at <= last;
           at = window.indexOf(prefix, at + 1))
        if (const QString found = versionAt(window, at + prefix.size()); !found.isEmpty())
          return found;
      window = window.right(wanted - 1);
    }
    return {};
  }

  // The new program outlives this one, so it must not write into this one's standard output or
  // error: whoever reads those may be gone, and a write into a closed pipe would end it unseen.
  void openFile(const QString &path) override {
    QProcess program;
    program.setProgram(path);
    program.setWorkingDirectory(QFileInfo(path).absolutePath());
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.startDetached();
  }

private:
  InstanceLock instance_;
};

} // namespace

std::unique_ptr<Platform> createPlatform() {
  return std::make_unique<LinuxPlatform>();
}

} // namespace pontelo

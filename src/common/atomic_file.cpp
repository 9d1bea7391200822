#include "common/atomic_file.h"

#include "common/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace pontelo {
namespace {

[[noreturn]] void fail(const QString &path, const QString &reason) {
  throw Error(QStringLiteral("Não foi possível gravar no arquivo %1: %2").arg(path, reason));
}

QString systemReason(int code) {
  return QString::fromStdString(std::generic_category().message(code));
}

std::filesystem::path nativePath(const QString &path) {
  return std::filesystem::path(path.toStdU16String());
}

// Exclusive creation, so no other file is ever written through; a new target gets the usual
// permissions less the umask.
int createNew(const QString &path) {
#ifdef Q_OS_WIN
  return _wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
  return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

int syncToDisk(int fd) {
#ifdef Q_OS_WIN
  return _commit(fd);
#else
  return ::fsync(fd);
#endif
}

// A rename lasts only once the folder's entry reaches the disk too. Windows has no call for
// that: there the rename is as lasting as its file system makes it.
void syncFolder([[maybe_unused]] const QString &shownPath, [[maybe_unused]] const QString &folder) {
#ifndef Q_OS_WIN
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    fail(shownPath, systemReason(errno));
  // Some file systems cannot sync a folder at all and say so with EINVAL; nothing more to do there.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int reason = errno;
  ::close(fd);
  if (!synced)
    fail(shownPath, systemReason(reason));
#endif
}

// A link is followed, as the system's own writes follow it; a missing file is created as named.
QFileInfo resolvedTarget(const QString &path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return QFileInfo(canonical.isEmpty() ? path : canonical);
}

// Read-only the way Windows sees it: no write permission bit at all (which is how its read-only
// attribute shows), whatever rights the user has; or no right to write it for this user.
void refuseReadOnly(const QString &shownPath, const QFileInfo &target) {
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if (target.exists() && (!(target.permissions() & anyWrite) || !target.isWritable()))
    fail(shownPath, QStringLiteral("o arquivo é somente leitura"));
}

// The new contents under a hidden name of their own beside the target; removed again unless they
// took the target's place.
class Replacement final {
public:
  Replacement(QString shownPath, const QFileInfo &target)
      : shownPath_(std::move(shownPath)), target_(target.absoluteFilePath()),
        path_(target.dir().filePath(
            QStringLiteral(".%1.%2")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))),
        fd_(createNew(path_)) {
    if (fd_ < 0)
      fail(shownPath_, systemReason(errno));
  }
  ~Replacement() {
    if (fd_ >= 0)
      ::close(fd_);
    if (!moved_)
      QFile::remove(path_);
  }
  Replacement(const Replacement &) = delete;
  Replacement &operator=(const Replacement &) = delete;

  void setPermissions(QFileDevice::Permissions permissions) {
    QFile file(path_);
    if (!file.setPermissions(permissions))
      fail(shownPath_, file.errorString());
  }

  // A write may take only part of what it is given; the rest goes on until the system refuses.
  void write(const QByteArray &bytes) {
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
      const auto written =
          ::write(fd_, next, static_cast<unsigned>(std::min<qsizetype>(left, 1 << 30)));
      if (written < 0 && errno == EINTR)
        continue;
      if (written < 0)
        fail(shownPath_, systemReason(errno));
      if (written == 0)
        fail(shownPath_, QStringLiteral("o sistema não aceitou mais bytes"));
      next += written;
      left -= written;
    }
  }

  // Some systems report a failed write only when the file reaches the disk, or at its close.
  void finish() {
    if (syncToDisk(fd_) != 0)
      fail(shownPath_, systemReason(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
      fail(shownPath_, systemReason(errno));
  }

  void moveOverTarget() {
    std::error_code failure;
    std::filesystem::rename(nativePath(path_), nativePath(target_), failure);
    if (failure)
      fail(shownPath_, QString::fromStdString(failure.message()));
    moved_ = true;
  }

private:
  QString shownPath_;
  QString target_;
  QString path_;
  int fd_;
  bool moved_ = false;
};

} // namespace

void replaceFileContents(const QString &path, const QByteArray &bytes,
                         std::optional<QFileDevice::Permissions> newFilePermissions) {
  const QFileInfo target = resolvedTarget(path);
  refuseReadOnly(path, target);
  Replacement replacement(path, target);
  if (target.exists())
    replacement.setPermissions(target.permissions());
  else if (newFilePermissions)
    replacement.setPermissions(*newFilePermissions);
  replacement.write(bytes);
  replacement.finish();
  replacement.moveOverTarget();
  syncFolder(path, target.absolutePath());
}

} // namespace pontelo

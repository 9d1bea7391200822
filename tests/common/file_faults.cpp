/*
 * Produces real filesystem faults for tests: a tmpfs small enough to fill, and a file made
 * immutable. Each object sets its fault up in the constructor and undoes it in the destructor, but
 * only if failure_ stayed empty, so a test has to look at failure() before it relies on the fault.
 */
#include "file_faults.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace pontelo::test {
namespace {

QByteArray native(const QString &path) {
  return QFile::encodeName(path);
}

// Sets or clears the immutable attribute; an empty text when it did, else why not.
QString setImmutable(const QString &path, bool on) {
  // Read-only is enough for the flag calls, and an immutable file could not be opened for writing
  // when the flag is to be cleared.
  const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return systemReason(errno);
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Changes one bit of the flags just read, so the file's other attributes survive.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // Saved before close(), which may overwrite errno.
  const int reason = errno;
  ::close(fd);
  return done ? QString() : systemReason(reason);
}

} // namespace

QString systemReason(int code) {
  return QString::fromStdString(std::generic_category().message(code));
}

SmallFilesystem::SmallFilesystem(const QString &folder, int kibibytes) : folder_(folder) {
  const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
  if (::mount("tmpfs", native(folder_).constData(), "tmpfs", 0, options.constData()) != 0)
    failure_ =
        QStringLiteral("no tmpfs could be mounted on %1: %2").arg(folder_, systemReason(errno));
}

SmallFilesystem::~SmallFilesystem() {
  // After a failed mount there is nothing of this object's to detach. MNT_DETACH takes the mount
  // away even while files in it are open.
  if (failure_.isEmpty())
    ::umount2(native(folder_).constData(), MNT_DETACH);
}

// Writes until the disk refuses with ENOSPC, then cuts the filler back: 65536 bytes written and
// 4096 wanted free leave a filler of 61440. O_EXCL allows one call per filesystem, as a second
// finds the filler there.
void SmallFilesystem::fillLeaving(qint64 freeBytes) const {
  const QString path = QDir(folder_).filePath(QStringLiteral("filler"));
  const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << systemReason(errno).toStdString();
  const QByteArray page(4096, 'f');
  off_t size = 0;
  for (ssize_t n = 0; (n = ::write(fd, page.constData(), page.size())) > 0;)
    size += n;
  const int reason = errno;
  EXPECT_EQ(reason, ENOSPC) << systemReason(reason).toStdString();
  // The lower bound of 0 avoids a negative length when more is asked for than the filler holds.
  EXPECT_EQ(::ftruncate(fd, std::max<off_t>(0, size - freeBytes)), 0);
  ::close(fd);
}

ImmutableFlag::ImmutableFlag(const QString &path)
    : path_(path), failure_(setImmutable(path, true)) {
  if (!failure_.isEmpty())
    failure_ = QStringLiteral("%1 could not be made immutable: %2").arg(path_, failure_);
}

ImmutableFlag::~ImmutableFlag() {
  if (failure_.isEmpty())
    setImmutable(path_, false);
}

} // namespace pontelo::test

#include "platform/linux/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pontelo {
namespace {

// The abstract name: the user and a digest of the folder and the lock's name, short enough for
// any address.
sockaddr_un abstractAddress(const QString &folder, const QString &name, socklen_t &length) {
  const QByteArray digest =
      QCryptographicHash::hash((QDir(folder).absolutePath() + u'\n' + name).toUtf8(),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(32);
  const QByteArray text = "pontelo-instance-" + QByteArray::number(::getuid()) + '-' + digest;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, text.constData(), size_t(text.size()));
  length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + text.size());
  return address;
}

// Whether the socket bound at the address is held by a process of this user. The abstract
// namespace has no permissions: another user's socket of that name keeps nobody out here, the
// lock file does the work then.
bool boundByThisUser(const sockaddr_un &address, socklen_t length) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0)
    return true;
  bool ours = true; // a holder too busy to answer is taken for a holder
  if (::connect(probe, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
      ours = peer.uid == ::getuid();
  } else if (errno == ECONNREFUSED) {
    ours = false; // bound but not listening: not one of ours
  }
  ::close(probe);
  return ours;
}

// The bound, listening socket, -1 when another holder has the name, -2 when the name is another
// user's or sockets cannot be made.
int bindAbstract(const QString &folder, const QString &name) {
  socklen_t length = 0;
  const sockaddr_un address = abstractAddress(folder, name, length);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -2;
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0 && ::listen(fd, 1) == 0)
    return fd;
  const bool inUse = errno == EADDRINUSE;
  ::close(fd);
  return inUse && boundByThisUser(address, length) ? -1 : -2;
}

// The locked file, -1 when another holder has it, -2 when it cannot be made.
int lockFile(const QString &folder, const QString &name) {
  QDir().mkpath(folder);
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return -2;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

} // namespace

bool InstanceLock::takenByAnother(const QString &folder, const QString &name) {
  release();
  const int socket = bindAbstract(folder, name);
  if (socket == -1)
    return true;
  const int file = lockFile(folder, name);
  if (file == -1) {
    if (socket >= 0)
      ::close(socket);
    return true;
  }
  // Without a lock file or a socket the program still runs, held by what it has.
  socketFd_ = socket;
  fileFd_ = file;
  return false;
}

void InstanceLock::release() {
  for (int *fd : {&socketFd_, &fileFd_}) {
    if (*fd >= 0)
      ::close(*fd);
    *fd = -1;
  }
}

} // namespace pontelo

/*
 * Checks files and folders at start by trying them, and turns a failed call's errno into an Error
 * that carries the path and the system's reason. In both checks 0 means success.
 */
#include "startup_files.h"

#include "common/error.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace pontelo::service {
namespace {

QString systemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// 0 when the file opens and its first byte reads (a folder opens, but does not read).
int readError(const QByteArray &path) {
  const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return errno;
  char byte = 0;
  // An empty file reads 0 bytes and passes; only -1 is a failure. errno is copied before close,
  // which could overwrite it.
  const int error = ::read(file, &byte, 1) < 0 ? errno : 0;
  ::close(file);
  return error;
}

} // namespace

void requireDataFolder(const QString &folder) {
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), made);
  const QByteArray path = QFile::encodeName(folder);
  // Creating entries in a folder takes both write and search permission. access runs only when
  // creation reported no error, so the first failure is the one named.
  const int error = made ? made.value() : ::access(path.constData(), W_OK | X_OK) == 0 ? 0 : errno;
  if (error != 0)
    throw Error(QStringLiteral("Não foi possível usar a pasta de dados %1: %2. Confira a pasta e "
                               "as permissões do usuário do serviço, ou indique outra com --data.")
                    .arg(folder, systemReason(error)));
}

void requireReadableFile(const QString &path, const QString &what, const QString &option) {
  const int error = readError(QFile::encodeName(path));
  if (error != 0)
    throw Error(QStringLiteral("Não foi possível ler %1 %2: %3. Confira o arquivo e as permissões "
                               "do usuário do serviço, ou indique outro com %4.")
                    .arg(what, path, systemReason(error), option));
}

} // namespace pontelo::service

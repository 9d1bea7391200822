#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace pontelo::fuzz {

// A broken property is a finding like a crash: the fuzzer keeps the input that broke it.
inline void require(bool holds, const char *property, const QString &detail = {}) {
  if (holds)
    return;
  std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.toUtf8().constData());
  std::abort();
}

// The template of a scratch folder's name, on a memory file system where there is one: the code
// under test takes paths, and some writes reach the disk at once.
inline QString scratchTemplate() {
  return QDir(QStringLiteral("/dev/shm")).exists()
             ? QStringLiteral("/dev/shm/pontelo-fuzz-XXXXXX")
             : QDir::tempPath() + QStringLiteral("/pontelo-fuzz-XXXXXX");
}

// A file of the target's own holding the bytes.
inline QString scratchFile(const QString &name, const QByteArray &bytes) {
  static const QTemporaryDir folder(scratchTemplate());
  const QString path = QDir(folder.path()).filePath(name);
  QFile file(path);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes) == bytes.size(),
          "the scratch file is written");
  return path;
}

} // namespace pontelo::fuzz

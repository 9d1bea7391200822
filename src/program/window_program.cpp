#include "program/window_program.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pontelo {
namespace {

#ifdef _WIN32
const QString kWindowProgram = QStringLiteral("pontelo-tray.exe");
#else
const QString kWindowProgram = QStringLiteral("pontelo-tray");
#endif

// This executable's path, read before any application object exists.
QString thisExecutable() {
#ifdef _WIN32
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return QString::fromWCharArray(path, int(length));
#else
  // The link in /proc resolves to the real file, so a start through a symbolic link still searches
  // beside the program itself.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

QStringList placesBeside(const QString &executable) {
  const QDir folder = QFileInfo(executable).absoluteDir();
  return {folder.filePath(kWindowProgram),
          QDir::cleanPath(folder.filePath(QStringLiteral(PONTELO_WINDOW_FROM_EXECUTABLE "/") +
                                          kWindowProgram))};
}

int failed(const QString &why) {
  std::fputs(("pontelo: " + why + u'\n').toLocal8Bit().constData(), stderr);
  return 1;
}

} // namespace

int startWindowProgram(int argc, char **argv) {
  const QString executable = thisExecutable();
  const QStringList places = placesBeside(executable);
  QString found;
  for (const QString &place : places)
    if (found.isEmpty() && QFileInfo(place).isExecutable())
      found = place;
  if (found.isEmpty())
    return failed(QStringLiteral("o programa da janela não foi encontrado em %1")
                      .arg(places.join(QStringLiteral(" nem em "))));
  // A window program that is this program again (a link to it) would start itself for ever.
  if (QFileInfo(found).canonicalFilePath() == QFileInfo(executable).canonicalFilePath())
    return failed(QStringLiteral("o programa da janela %1 é este mesmo programa, %2; instale de "
                                 "novo o programa para que %1 seja o programa da janela")
                      .arg(found, executable));
  const QByteArray program = QFile::encodeName(found);
  const QByteArray self = QFile::encodeName(executable);
  std::vector<char *> arguments{const_cast<char *>(self.constData())};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  arguments.push_back(nullptr);
#ifdef _WIN32
  ::_execv(program.constData(), arguments.data());
#else
  ::execv(program.constData(), arguments.data());
#endif
  return failed(QStringLiteral("não foi possível iniciar %1: %2")
                    .arg(found, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace pontelo

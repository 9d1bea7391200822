#pragma once

#include <QString>
#include <memory>

namespace pontelo {

// What the program needs of the operating system. One implementation per system, chosen at build
// time (platform/linux, platform/windows).
class Platform {
public:
  virtual ~Platform() = default;

  // Takes the named single-instance lock, one for every process of the user whatever its
  // environment. True when another process already holds it; otherwise the lock stays held until
  // releaseSingleInstance() or the end of the process.
  virtual bool isAppAlreadyRunning(const QString &mutexName) = 0;
  virtual void releaseSingleInstance() = 0;

  // The system's product name ("Windows 10 Pro", "Debian GNU/Linux 12 (bookworm)").
  virtual QString productName() = 0;
  // The logon name as read into a 25-character buffer: empty when it does not fit or can't be read.
  virtual QString userName() = 0;

  // Start-with-system registrations. A shortcut that can't be made is silently not made.
  virtual void createShortcut(const QString &linkPath, const QString &target,
                              const QString &workingFolder) = 0;
  // Raises Error naming the value when the registration can't be written.
  virtual void writeRunValue(const QString &name, const QString &command) = 0;
  // A value that is not there, or can't be reached, is no error.
  virtual void deleteRunValue(const QString &name) = 0;

  // Whether the machine has an internet connection; the state flags land in flags.
  virtual bool internetConnected(quint32 &flags) = 0;

  // "major.minor.release.build" of a file's version information, empty when it has none.
  virtual QString fileVersion(const QString &path) = 0;

  // Starts a program the way the shell's "open" action does, in a normal window.
  virtual void openFile(const QString &path) = 0;
};

std::unique_ptr<Platform> createPlatform();

} // namespace pontelo

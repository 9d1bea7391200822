#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pontelo::test {

// The real program, the window program it starts and the module it posts with, copied with the
// defaults file into a folder of their own, since the program reads its settings beside its
// executable; the single-instance lock, the log and status under "state" and the configuration
// folder under "config" are kept in that folder too.
class ProgramFolder {
public:
  ProgramFolder();

  QString path(const QString &name) const { return dir_.filePath(name); }
  void write(const QString &name, const QByteArray &content);
  // A point-of-sale database made from the schema, with no rows; made by another process, so
  // that this one never holds the file.
  void createDatabase(const QString &name);
  // Such a database, and Banco.ini naming it.
  void useNewDatabase(const QString &name);

  // Starts the program with the arguments (none: the window) and waits until it runs.
  void start(QProcess &program, const QStringList &arguments,
             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const;

private:
  QTemporaryDir dir_;
};

} // namespace pontelo::test

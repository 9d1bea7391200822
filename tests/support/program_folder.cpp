/*
 * Builds a throwaway installation of the program in a temporary folder and launches it there, with
 * its state and configuration variables pointed into the same folder.
 */
#include "support/program_folder.h"

#include "support/local_db.h"
#include "support/test_files.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pontelo::test {

ProgramFolder::ProgramFolder() {
  // EXPECT and not ASSERT: a fatal assertion expands to a return statement that a constructor
  // cannot hold.
  for (const char *file : {"pontelo", "pontelo-tray", "pontelo-post-curl.so"})
    EXPECT_TRUE(QFile::copy(QStringLiteral(PONTELO_BUILD_DIR "/") + QLatin1String(file),
                            path(QLatin1String(file))));
  EXPECT_TRUE(QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
                          path("pontelo-defaults.ini")));
}

void ProgramFolder::write(const QString &name, const QByteArray &content) {
  writeFile(path(name), content);
}

void ProgramFolder::createDatabase(const QString &name) {
  const QString errors = createLocalDatabaseFile(path(name));
  ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
}

void ProgramFolder::useNewDatabase(const QString &name) {
  createDatabase(name);
  write(QStringLiteral("Banco.ini"), "[BD]\nPath=" + path(name).toUtf8() + "\n");
}

void ProgramFolder::start(QProcess &program, const QStringList &arguments,
                          QProcessEnvironment environment) const {
  // The environment is a copy, so these values reach only this program, and they replace any the
  // caller set under the same names.
  environment.insert(QStringLiteral("XDG_STATE_HOME"), path("state"));
  // Without Banco.ini beside it the program turns to the configuration folder: this one's own.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(dir_.path());
  program.start(path("pontelo"), arguments);
  // Waits only for the process to start, not for the program to be ready.
  ASSERT_TRUE(program.waitForStarted());
}

} // namespace pontelo::test

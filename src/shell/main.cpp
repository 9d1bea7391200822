#include "common/clock.h"
#include "common/error.h"
#include "common/state_folder.h"
#include "platform/platform.h"
#include "program/character_type.h"
#include "program/termination_watch.h"
#include "settings/program_folders.h"
#include "shell/Principal.h"
#include "shell/application.h"
#include "shell/visual_style.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

// The tray and its window, started by the program (src/program/main.cpp) in its place with its own
// path as the first argument: the settings are read from that program's folder, and the restart
// and the start with the system start that program again.
int main(int argc, char **argv) {
  const QString program = QFileInfo(QFile::decodeName(argv[0])).absoluteFilePath();
  pontelo::TerminationWatch watch(pontelo::kEndGrace);

  QApplication app(argc, argv);
  pontelo::useNeutralCharacterType();
  // The window lives hidden in the tray and message boxes may be the only windows shown: the
  // program ends when the main window closes, not when the last window does.
  QApplication::setQuitOnLastWindowClosed(false);
  QTranslator qtTexts; // the system's own texts of message boxes, in the user's language
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  pontelo::applyVisualStyle(app);
  QApplication::setApplicationName(QStringLiteral("Pontelo"));

  const pontelo::SystemClock clock;
  const std::unique_ptr<pontelo::Platform> platform = pontelo::createPlatform();
  pontelo::Application application;
  std::optional<pontelo::TForm1> form;
  try {
    form.emplace(pontelo::Environment{.folders = pontelo::programFolders(
                                          pontelo::FolderPlaces::ofProgram(program)),
                                      .executablePath = program,
                                      .stateFolder = pontelo::stateFolder(),
                                      .platform = *platform,
                                      .clock = clock,
                                      .stop = watch.stop()},
                 application, nullptr, pontelo::Controls::WhenFirstShown);
  } catch (const pontelo::Error &error) {
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), error.message());
    return 1;
  }
  // Registered before start-up, whose message boxes must end with the program too.
  watch.whenAskedToEnd(*form, [&form] { form->close(); });
  form->FormCreate();

  // A copy that is ending (another one runs, or it was asked to end) never enters the loop.
  if (application.Terminated())
    return 0;
  // A start-up that ended early leaves the window to be shown when the loop starts; a window
  // that start-up minimised goes through the minimise handler again instead.
  if (application.ShowMainForm()) {
    if (form->isMinimized())
      form->ApplicationEvents1Minimize();
    else
      form->show();
  }
  return QApplication::exec();
}

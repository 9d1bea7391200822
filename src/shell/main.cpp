#include "common/clock.h"
#include "common/error.h"
#include "common/state_folder.h"
#include "platform/platform.h"
#include "settings/program_folders.h"
#include "shell/Principal.h"
#include "shell/application.h"
#include "shell/headless.h"
#include "shell/termination_watch.h"
#include "shell/utf8_file_names.h"
#include "shell/visual_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>

namespace {

// Asked to end, every mode has this long to finish or abandon its work before it ends at once.
constexpr std::chrono::milliseconds kGrace{1500};

// The arguments as the system gave them, before Qt (and a display) is there to read them.
QStringList argumentsOf(int argc, char **argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

} // namespace

int main(int argc, char **argv) {
  const auto parsed = pontelo::parseCommandLine(argumentsOf(argc, argv));
  if (const auto *answer = std::get_if<pontelo::CommandLineAnswer>(&parsed)) {
    std::fputs(answer->standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(answer->standardError.toLocal8Bit().constData(), stderr);
    return answer->exitStatus;
  }
  const pontelo::RunMode mode = std::get<pontelo::RunMode>(parsed);
  pontelo::TerminationWatch watch(kGrace);
  if (mode != pontelo::RunMode::Tray)
    return pontelo::runHeadless(mode, argc, argv, watch);

  QApplication app(argc, argv);
  pontelo::useUtf8CharacterType();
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
    form.emplace(pontelo::FormEnvironment{
        .clock = clock,
        .platform = *platform,
        .application = application,
        .folders = pontelo::programFolders(pontelo::FolderPlaces::ofThisProcess()),
        .executablePath = QCoreApplication::applicationFilePath(),
        .stateFolder = pontelo::stateFolder(),
        .stop = watch.stop()});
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

#include "common/clock.h"
#include "platform/platform.h"
#include "shell/Principal.h"
#include "shell/application.h"
#include "shell/headless.h"
#include "shell/termination_signals.h"
#include "shell/visual_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv) {
  pontelo::blockTerminationSignals();
  if (const int status = pontelo::runHeadless(argc, argv); status >= 0)
    return status;

  QApplication app(argc, argv);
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
  pontelo::TForm1 form({.clock = clock,
                        .platform = *platform,
                        .application = application,
                        .folder = QCoreApplication::applicationDirPath(),
                        .executablePath = QCoreApplication::applicationFilePath()});
  form.FormCreate();
  pontelo::whenAskedToEnd(form, [&form] { form.close(); });

  // A start-up that ended early leaves the window to be shown when the loop starts; a window
  // that start-up minimised goes through the minimise handler again instead.
  if (!application.Terminated() && application.ShowMainForm()) {
    if (form.isMinimized())
      form.ApplicationEvents1Minimize();
    else
      form.show();
  }
  return QApplication::exec();
}

#include "shell/visual_style.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The window tests need no display: they run on the off-screen platform unless told otherwise.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pontelo::applyVisualStyle(app); // the program's look and fonts, as a user sees them
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

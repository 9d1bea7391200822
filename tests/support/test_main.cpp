#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Tests run under Brazilian settings, like the shops the program serves.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

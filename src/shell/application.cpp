#include "shell/application.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace pontelo {

void Application::Terminate() {
  terminated_ = true;
  // Queued, so that a request made before the message loop starts ends that loop at once.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}

void Application::BringToFront(QWidget &window) {
  window.raise();
  window.activateWindow();
}

void Application::ProcessMessages() {
  QCoreApplication::processEvents();
}

} // namespace pontelo

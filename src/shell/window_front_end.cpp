#include "shell/window_front_end.h"

#include "platform/platform.h"
#include "shell/Principal.h"

namespace pontelo {

void WindowFrontEnd::append(const QString &line) {
  window_.appendToLog(line);
}

void WindowFrontEnd::mensagens(const QString &mensagem) {
  window_.mensagens(mensagem);
}

void WindowFrontEnd::closeMainWindow() {
  window_.close();
}

// The new copy must find the single-instance lock free, so this copy lets go of it first.
void WindowFrontEnd::restart() {
  platform_.releaseSingleInstance();
  platform_.openFile(executablePath_);
}

void WindowFrontEnd::localDatabaseReopened() {
  window_.localDatabaseReopened();
}

void WindowFrontEnd::showDocument(const QString &document) {
  window_.showDocument(document);
}

QString WindowFrontEnd::shownDocument() const {
  return window_.shownDocument();
}

void WindowFrontEnd::showSwitchedOn() {
  window_.showSwitchedOn();
}

} // namespace pontelo

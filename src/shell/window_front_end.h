#pragma once

#include "sync/front_end.h"

namespace pontelo {

class Platform;
class TForm1;

// The core's front-end in the window program: the dialogs, the window's log pane and contents,
// the tray's notifications, and the ways the window ends or the program starts again.
class WindowFrontEnd final : public FrontEnd {
public:
  WindowFrontEnd(TForm1 &window, Dialogs &dialogs, Platform &platform, QString executablePath)
      : window_(window), dialogs_(dialogs), platform_(platform),
        executablePath_(std::move(executablePath)) {}

  void showMessage(const QString &text) override { dialogs_.showMessage(text); }
  bool askYesNo(const QString &title, const QString &question) override {
    return dialogs_.askYesNo(title, question);
  }
  void append(const QString &line) override;
  void mensagens(const QString &mensagem) override;
  void closeMainWindow() override;
  void restart() override;
  bool hasWindow() const override { return true; }
  void localDatabaseReopened() override;
  void showDocument(const QString &document) override;
  QString shownDocument() const override;
  void showSwitchedOn() override;

private:
  TForm1 &window_;
  Dialogs &dialogs_;
  Platform &platform_;
  const QString executablePath_;
};

} // namespace pontelo

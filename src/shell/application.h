#pragma once

class QWidget;

namespace pontelo {

// The application object around the main window: ending the run, whether the main window shows
// when the message loop starts, bringing the program to the front and letting pending events run.
class Application final {
public:
  // Ends the program as soon as the message loop runs, or at once when it already runs.
  void Terminate();
  bool Terminated() const { return terminated_; }

  bool ShowMainForm() const { return showMainForm_; }
  void setShowMainForm(bool show) { showMainForm_ = show; }

  void BringToFront(QWidget &window);
  void ProcessMessages();

private:
  bool terminated_ = false;
  bool showMainForm_ = true;
};

} // namespace pontelo

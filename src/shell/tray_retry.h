#pragma once

namespace pontelo {

// When the program starts with the session, the panel that hosts the tray may come up after it.
// Showing the icon is then tried again, once a second, for about half a minute.
class TrayRetry final {
public:
  static constexpr int kAttempts = 30;
  static constexpr int kIntervalMs = 1000;

  void start() { left_ = kAttempts; }
  void stop() { left_ = 0; }
  bool pending() const { return left_ > 0; }

  // One attempt. True when the tray has appeared and the icon is to be shown now; the attempts end
  // then, or when they run out.
  bool attempt(bool trayAvailable) {
    if (left_ == 0)
      return false;
    if (trayAvailable) {
      left_ = 0;
      return true;
    }
    --left_;
    return false;
  }

private:
  int left_ = 0;
};

} // namespace pontelo

#pragma once

#include <QByteArray>

struct xcb_connection_t;

namespace pontelo::bench {

// Asks the X server of $DISPLAY, as often as it can answer, whether a program's tray icon shows:
// a viewable window of the program's class (the instance part of WM_CLASS, the name it was started
// under) no wider than a tray icon is.
class TrayWatch final {
public:
  TrayWatch(); // raises Error without a display
  ~TrayWatch();
  TrayWatch(const TrayWatch &) = delete;
  TrayWatch &operator=(const TrayWatch &) = delete;

  bool iconShows(const QByteArray &instance);

private:
  xcb_connection_t *connection_ = nullptr;
  unsigned root_ = 0;
};

} // namespace pontelo::bench

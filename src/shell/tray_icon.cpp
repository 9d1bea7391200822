/*
 * Keeps the visibility the program asked for apart from what the tray can show. Asking for the
 * icon shows it at once when a tray host is there, and otherwise starts a timer that tries again.
 */
#include "shell/tray_icon.h"

#include <QMenu>

namespace pontelo {

TrayIcon::TrayIcon(const QIcon &icon, const QIcon &warningIcon, QMenu *menu,
                   std::function<bool()> trayAvailable, QObject *parent)
    : QObject(parent), normalIcon_(icon), warningIcon_(warningIcon), icon_(icon, this),
      trayAvailable_(std::move(trayAvailable)) {
  icon_.setContextMenu(menu);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick)
      Q_EMIT DblClick();
  });
  retryTimer_.setInterval(TrayRetry::kIntervalMs);
  connect(&retryTimer_, &QTimer::timeout, this, &TrayIcon::retry);
}

void TrayIcon::setWarning(bool warning) {
  warning_ = warning;
  icon_.setIcon(warning ? warningIcon_ : normalIcon_);
}

void TrayIcon::setVisible(bool visible) {
  visible_ = visible;
  // Ends an earlier round of attempts first, so that a late timer tick cannot show an icon hidden
  // meanwhile.
  retry_.stop();
  retryTimer_.stop();
  if (!visible) {
    icon_.hide();
    return;
  }
  if (trayAvailable_()) {
    icon_.show();
    return;
  }
  retry_.start();
  retryTimer_.start();
}

void TrayIcon::retry() {
  if (retry_.attempt(trayAvailable_()))
    icon_.show();
  // Nothing is pending after a success or after the thirtieth failed attempt.
  if (!retry_.pending())
    retryTimer_.stop();
}

void TrayIcon::ShowBalloonHint() {
  if (!visible_ || balloonHint_.isEmpty())
    return;
  // Emitted even while the icon still waits for a tray host.
  Q_EMIT balloonShown(balloonTitle_, balloonHint_);
  if (icon_.isVisible())
    icon_.showMessage(balloonTitle_, balloonHint_, QSystemTrayIcon::NoIcon, kBalloonMs);
}

} // namespace pontelo

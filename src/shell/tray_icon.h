#pragma once

#include "shell/tray_retry.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

class QMenu;

namespace pontelo {

// The tray icon as the program sees it: shown or hidden, a balloon title and text, and a balloon
// that shows only while the icon is shown and its text is not empty. Without a tray host the
// program keeps the same state and nothing appears on screen.
class TrayIcon final : public QObject {
  Q_OBJECT
public:
  // trayAvailable tells whether a tray host is there now; warningIcon replaces icon while a
  // warning is shown.
  TrayIcon(const QIcon &icon, const QIcon &warningIcon, QMenu *menu,
           std::function<bool()> trayAvailable, QObject *parent);

  bool Warning() const { return warning_; }
  void setWarning(bool warning);

  bool Visible() const { return visible_; }
  void setVisible(bool visible);

  QString Hint() const { return icon_.toolTip(); }
  void setHint(const QString &hint) { icon_.setToolTip(hint); }

  const QString &BalloonTitle() const { return balloonTitle_; }
  void setBalloonTitle(const QString &title) { balloonTitle_ = title; }
  const QString &BalloonHint() const { return balloonHint_; }
  void setBalloonHint(const QString &text) { balloonHint_ = text; }

  void ShowBalloonHint();

Q_SIGNALS:
  void DblClick();
  // A balloon the program showed, as far as the program goes (without a tray host nothing appears).
  void balloonShown(const QString &title, const QString &text);

private:
  void retry();

  // The system keeps a balloon up for its own minimum time; this is what is asked for.
  static constexpr int kBalloonMs = 10000;

  QIcon normalIcon_;
  QIcon warningIcon_;
  bool warning_ = false;
  QSystemTrayIcon icon_;
  std::function<bool()> trayAvailable_;
  QTimer retryTimer_;
  TrayRetry retry_;
  bool visible_ = false;
  QString balloonTitle_;
  QString balloonHint_;
};

} // namespace pontelo

// The tray icon, its menu and balloons, and how the window goes to the tray and comes back.
#include "shell/Principal.h"

#include "shell/artwork.h"
#include "shell/tray_icon.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace pontelo {
void TForm1::createTray() {
  pmMenu = new QMenu(this);
  pmMenu->setObjectName(QStringLiteral("pmMenu"));
  RestaurarAplicao1 = pmMenu->addAction(QStringLiteral("Restaurar Aplicação"));
  RestaurarAplicao1->setObjectName(QStringLiteral("RestaurarAplicao1"));
  pmMenu->addSeparator()->setObjectName(QStringLiteral("N5"));
  SairdaAplicao1 = pmMenu->addAction(QStringLiteral("Sair da Aplicação"));
  SairdaAplicao1->setObjectName(QStringLiteral("SairdaAplicao1"));
  connect(RestaurarAplicao1, &QAction::triggered, this, &TForm1::RestaurarAplicao1Click);
  connect(SairdaAplicao1, &QAction::triggered, this, &TForm1::SairdaAplicao1Click);

  TrayIcon1 = new TrayIcon(programIcon(), warningIcon(), pmMenu,
                           &QSystemTrayIcon::isSystemTrayAvailable, this);
  TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
  TrayIcon1->setBalloonTitle(QStringLiteral("Integrador"));
  notifier_.emplace(*TrayIcon1, [this] { return options()[option::notificacao]; });
  connect(TrayIcon1, &TrayIcon::DblClick, this, &TForm1::TrayIcon1DblClick);
}

void TForm1::mensagens(const QString &mensagem) {
  notifier_->mensagens(mensagem);
}

void TForm1::sendToTray() {
  hide();
  setWindowState(windowState() | Qt::WindowMinimized);
  TrayIcon1->setVisible(true);
}

void TForm1::ApplicationEvents1Minimize() {
  if (!values().ligado) {
    application_.Terminate();
    return;
  }
  sendToTray();
  TrayIcon1->ShowBalloonHint();
  mensagens(QStringLiteral("DashBoard - SINCRONIZADOR"));
}

// The window has no minimise button; a minimise that the desktop does is the application's. A
// window shown again from the tray passes through states the window manager reports on its own
// time (X11 window managers report it minimised once it is mapped), so the window's own restore
// lasts until the desktop shows it active or plainly not minimised, and no report before that
// counts as a minimise.
void TForm1::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    restoring_ = false;
  if (event->type() != QEvent::WindowStateChange || !isVisible())
    return;
  if (!isMinimized()) {
    restoring_ = false;
    return;
  }
  if (restoring_)
    return;
  QTimer::singleShot(0, this, [this] {
    if (isMinimized() && isVisible() && !restoring_)
      ApplicationEvents1Minimize();
  });
}

void TForm1::btFecharClick() {
  sendToTray();
}

void TForm1::bringBack() {
  restoring_ = true;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
}

void TForm1::TrayIcon1DblClick() {
  TrayIcon1->setVisible(false);
  bringBack();
  application_.BringToFront(*this);
}

void TForm1::RestaurarAplicao1Click() {
  ShowApplication();
}

void TForm1::SairdaAplicao1Click() {
  close();
}

void TForm1::ShowApplication() {
  TrayIcon1->setVisible(false);
  application_.setShowMainForm(true);
  bringBack();
  // The window is its own task-bar entry here: there is no separate application window to show.
  ChangeStatusWindow();
}

void TForm1::ChangeStatusWindow() {
  SairdaAplicao1->setText(isVisible() ? QStringLiteral("Minimizar para a bandeja")
                                      : QStringLiteral("Sair da Aplicação"));
  application_.ProcessMessages();
}

} // namespace pontelo

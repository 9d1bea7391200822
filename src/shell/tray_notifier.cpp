/*
 * Turns notifications and health events into state on the tray icon, then asks it for a balloon;
 * ShowBalloonHint takes no text, so the text and any change of visibility must be set before it.
 */
#include "shell/tray_notifier.h"

#include "shell/tray_icon.h"

namespace pontelo {
namespace {

const QString kHint = QStringLiteral("DashBoard - Sincronizador");

} // namespace

TrayNotifier::TrayNotifier(TrayIcon &icon, std::function<bool()> besideTheWindow)
    : icon_(icon), besideTheWindow_(std::move(besideTheWindow)) {
  // A default SyncStatus takes the same path as later ones, so icon and hint start out consistent.
  healthChanged(SyncStatus{});
}

void TrayNotifier::mensagens(const QString &mensagem) {
  if (besideTheWindow_())
    icon_.setVisible(true);
  icon_.setBalloonHint(mensagem);
  icon_.ShowBalloonHint();
}

void TrayNotifier::failing(const QDateTime &since, const QString &firstFailure) {
  icon_.setWarning(true);
  icon_.setVisible(true);
  icon_.setBalloonHint(failingText(since, firstFailure));
  icon_.ShowBalloonHint();
}

void TrayNotifier::restored() {
  icon_.setWarning(false);
  icon_.setVisible(true);
  icon_.setBalloonHint(QStringLiteral("Sincronização restabelecida"));
  icon_.ShowBalloonHint();
}

void TrayNotifier::healthChanged(const SyncStatus &status) {
  icon_.setWarning(status.alerted);
  const QString line = healthLine(status);
  // kHint stays the first line; a health line, when there is one, goes below it.
  icon_.setHint(line.isEmpty() ? kHint : kHint + u'\n' + line);
}

} // namespace pontelo

#pragma once

#include "sync/sync_health.h"

#include <QString>
#include <functional>

namespace pontelo {

class TrayIcon;

// What the tray tells a person: the cycles' notifications, and the health's alerts, warning icon
// and hint, to which it listens on the agent's behalf.
class TrayNotifier final : public HealthListener {
public:
  // `besideTheWindow`: whether the box "Notificação do Sync" is ticked. The icon's hint is the
  // one of a program that has not synced yet.
  TrayNotifier(TrayIcon &icon, std::function<bool()> besideTheWindow);

  // A notification: a balloon titled "Integrador"; beside an open window only when the box
  // "Notificação do Sync" is ticked.
  void mensagens(const QString &mensagem);

  // The alert shows whatever the notification box says: a streak of failures must not go unseen.
  void failing(const QDateTime &since, const QString &firstFailure) override;
  void restored() override;
  void healthChanged(const SyncStatus &status) override;

private:
  TrayIcon &icon_;
  std::function<bool()> besideTheWindow_;
};

} // namespace pontelo

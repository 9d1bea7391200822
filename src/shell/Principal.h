#pragma once

#include "common/dialogs.h"
#include "common/log.h"
#include "common/principal_values.h"
#include "common/query.h"
#include "platform/platform.h"
#include "settings/app_settings.h"
#include "settings/defaults.h"
#include "shell/application.h"
#include "shell/option_widgets.h"
#include "shell/pending_contents.h"
#include "shell/settings_lock.h"
#include "shell/tray_notifier.h"
#include "shell/window_front_end.h"
#include "sync/sync_agent.h"
#include "sync/sync_health.h"

#include <QSqlDatabase>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace pontelo {

class LogMemo;
class MessageTimer;
class TrayIcon;

// "major.minor.release.build" of the file's version information; empty when it has none.
QString GetFileVersion(Platform &platform, const QString &AFileName);

// When the window's controls (its tabs, the options' widgets, the log pane, the pictures) are
// built: with the window, or the first time it shows, so that a program that starts in the tray
// shows its icon without them and holds no memory for them while it stays there.
enum class Controls { AtOnce, WhenFirstShown };

// The main window: the options' widgets, the log pane, the tray, and the entry points of its
// events. The core reaches it through its front-end and the tray's notifier, not through the
// window itself.
class TForm1 final : public QWidget {
  Q_OBJECT
public:
  // Besides the core's bundle, what only a window has: the application, and the dialogs, message
  // boxes over the window when not given. Raises Error when the defaults file is missing or
  // incomplete.
  TForm1(Environment environment, Application &application, Dialogs *dialogs = nullptr,
         Controls controls = Controls::AtOnce);
  ~TForm1() override;

  void setVisible(bool visible) override;

  // The start-up sequence; the program entry runs it right after creating the window. It ends
  // with the tray icon shown and queues attaching the local database on the event loop.
  void FormCreate();
  void tmrIniciarTimer();

  void abreConfig();
  void salvaConfiguracoes(bool ligado);
  void editSenhaChange();
  void InciarComWindows(bool Iniciar);
  bool IsAppAlreadyRunning(const QString &MutexName);

  void mensagens(const QString &mensagem);
  void ApplicationEvents1Minimize();
  void btFecharClick();
  void TrayIcon1DblClick();
  void RestaurarAplicao1Click();
  void SairdaAplicao1Click();
  void ShowApplication();

  // Synchronisation and registration entry points.
  void cxBtn_syncClick();
  void TimeGoTimer();
  void Label3Click();
  void btn_ligarClick();
  void btnDesligarClick();
  void cxButton_enviar_empresaClick();

  // What the window shows of the core's work, kept until the controls are built.
  void localDatabaseReopened();
  void showDocument(const QString &document);
  QString shownDocument() const;         // what a person may have edited since
  void showSwitchedOn();                 // the switch shows "DESLIGAR"
  void appendToLog(const QString &line); // the pane Memo_log, where the agent's log shows

  // The core's way to the window: what the agent's jobs call, and tests call as they do.
  FrontEnd &frontEnd() { return *frontEnd_; }

  PrincipalValues &values() { return agent_->values(); }
  Options &options() { return agent_->options(); }
  const Passwords &passwords() const { return agent_->passwords(); }
  const Defaults &defaults() const { return agent_->defaults(); }
  QSqlDatabase Conexao() { return agent_->connection().database(); }

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void createFrame();
  // Once: the controls, showing the options and what was kept for them.
  void buildControls();
  void createControls();
  void createConfigTab(QWidget *page);
  void createJsonTab(QWidget *page);
  void createEmpresaTab(QWidget *page);
  void createTray();
  // The options start as the window's design shows them.
  void designOptions();
  // Once the controls exist: the options' widgets are connected, and the settings lock guards
  // them with the window's own.
  void connectOptions();

  void FormClose();
  void ChangeStatusWindow();
  void automaticSyncStart();
  void sendToTray();
  void bringBack();
  // The second step of start-up: the local database, the app parameters and the company row;
  // `failure` is the first step's, shown unless a later one takes its place.
  void attachLocalDatabase(std::optional<QString> failure);
  void openEmpresa();
  void showEmpresa();
  // What the controls show, or what is kept for them until they are built.
  void showVersion(const QString &version);
  void showSwitchedOff(); // the switch shows "LIGAR"
  void showCompany(const Company &company);
  // Runs an event handler; any error that leaves it is shown in a message box, and the program
  // goes on.
  void handle(const std::function<void()> &handler);

  const Environment environment_;
  Application &application_;
  std::unique_ptr<Dialogs> messageBoxes_;
  Dialogs &dialogs_;
  std::unique_ptr<WindowFrontEnd> frontEnd_;
  std::optional<TrayNotifier> notifier_; // once the tray icon exists
  bool bIniciado = false;
  bool restoring_ = false; // shown again from the tray, not yet settled on the desktop
  // Made once the tray exists: the agent's log shows itself in the pane, its health in the tray
  // and its defaults in the address fields.
  std::optional<SyncAgent> agent_;
  std::optional<Query> qryEmpresa_;
  std::optional<PendingContents> pending_; // until the controls are built
  OptionWidgets optionWidgets_;
  QList<Guarded> guarded_; // what the settings lock enables or shows

  QLabel *Label3 = nullptr;
  QLabel *Image1 = nullptr;
  QLabel *Labversao = nullptr;
  QPushButton *btFechar = nullptr;
  QTabWidget *PageControl1 = nullptr;
  QPushButton *cxBtn_sync = nullptr;
  QGroupBox *GroupBox_log = nullptr;
  LogMemo *Memo_log = nullptr;

  QCheckBox *chkIniciarWindows = nullptr;
  QCheckBox *chk_notificacao = nullptr;
  QLabel *lb_api = nullptr;
  QLineEdit *edt_api = nullptr;
  QLineEdit *pnEmail = nullptr;
  QLineEdit *editMinutos = nullptr;
  QPushButton *btn_ligar = nullptr;
  QPushButton *btnDesligar = nullptr;

  QPlainTextEdit *Memo1 = nullptr;

  QLineEdit *DBEdit_fantasia = nullptr;
  QLineEdit *DBEdit_razao = nullptr;
  QLineEdit *DBEdit_cnpj = nullptr;
  QLineEdit *DBEdit_responsavel = nullptr;
  QLineEdit *DBEdit_email = nullptr;
  QLabel *Label4 = nullptr;
  QLineEdit *edt_api2 = nullptr;
  QLineEdit *editSenha = nullptr;
  QPushButton *cxButton_enviar_empresa = nullptr;

  MessageTimer *TimeGo = nullptr; // the agent's timer
  MessageTimer *tmrIniciar = nullptr;
  QMenu *pmMenu = nullptr;
  QAction *RestaurarAplicao1 = nullptr;
  QAction *SairdaAplicao1 = nullptr;
  TrayIcon *TrayIcon1 = nullptr;
};

} // namespace pontelo

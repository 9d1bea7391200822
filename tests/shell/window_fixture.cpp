/*
 * Runs a main window in a temporary folder and records what it does, so tests can compare plain
 * text. The constructor puts the defaults file in that folder and tests add their ini files. Then
 * create builds the form and hooks its balloons and SQL statements into the event list that the
 * fakes also write to, which keeps one common order. A test that needs the window running calls
 * start, which goes on through FormCreate. The log and snapshot methods read controls by object
 * name, so they need a created form.
 */
#include "window_fixture.h"

#include "common/message_timer.h"
#include "common/query.h"
#include "shell/log_memo.h"
#include "shell/tray_icon.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

QString shownOrHidden(bool shown) {
  return shown ? QStringLiteral("shown") : QStringLiteral("hidden");
}

QString yesOrNo(bool yes) {
  return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

Window::Window() {
  // create passes this folder as both the settings and the defaults folder, so the file has to be
  // here before a window is built.
  QFile::copy(QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini"),
              QDir(dir_.path()).filePath(QStringLiteral("pontelo-defaults.ini")));
}

Window::~Window() = default;

void Window::useDatabase(const QString &path) {
  // Replaces the whole Banco.ini, since writeFile truncates. encodeName writes the path in the
  // bytes used for file names.
  writeFile(QStringLiteral("Banco.ini"), "[BD]\r\nPath=" + QFile::encodeName(path) + "\r\n");
}

void Window::writeFile(const QString &name, const QByteArray &contents) {
  QFile file(QDir(dir_.path()).filePath(name));
  // A failed open records a fatal failure and leaves this method only; the calling test carries on
  // unless it checks for it.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(contents);
}

QByteArray Window::readFile(const QString &name) const {
  QFile file(QDir(dir_.path()).filePath(name));
  // A file that is absent or cannot be opened reads the same as an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Window::statePath() const {
  return QDir(dir_.path()).filePath(QStringLiteral("state"));
}

QString Window::executablePath() const {
  return QDir(dir_.path()).filePath(QStringLiteral("pontelo"));
}

TForm1 &Window::create(Controls controls) {
  form_ = std::make_unique<TForm1>(
      Environment{.folders = {.settings = dir_.path(), .defaults = dir_.path()},
                  .executablePath = executablePath(),
                  .stateFolder = statePath(),
                  .platform = platform,
                  .clock = clock,
                  .stop = stop},
      application, &dialogs, controls);
  QObject::connect(find<TrayIcon>("TrayIcon1"), &TrayIcon::balloonShown,
                   [this](const QString &title, const QString &text) {
                     events << QStringLiteral("balloon: %1 | %2").arg(title, text);
                   });
  // Keeps the first line of a statement and leaves its parameters out: "select a\nfrom b" becomes
  // "sql: select a".
  tap_.emplace(form_->Conexao(), [this](const QString &sql, const QVariantList &) {
    events << QStringLiteral("sql: ") + sql.section(u'\n', 0, 0);
  });
  return *form_;
}

// Delivers just the queued calls addressed to the form itself, so the window is ready on return
// without an event loop having run and without timers firing in between.
TForm1 &Window::start(Controls controls) {
  create(controls).FormCreate();
  // The local database is attached by the step FormCreate queues on the event loop.
  QCoreApplication::sendPostedEvents(form_.get(), QEvent::MetaCall);
  return *form_;
}

QStringList Window::log() {
  return find<LogMemo>("Memo_log")->lines();
}

QStringList Window::snapshot() {
  // A timer that is enabled with an interval of 1000 but not ticking gives "TimeGo on 1000";
  // ticking is reported apart from enabled.
  const auto timer = [&](const char *name) {
    const auto *t = find<MessageTimer>(name);
    return QStringLiteral("%1 %2 %3%4")
        .arg(QLatin1String(name), t->enabled() ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(t->interval())
        .arg(t->ticking() ? QStringLiteral(" ticking") : QString());
  };
  const auto text = [&](const char *name) { return find<QLineEdit>(name)->text(); };
  const auto *minutes = find<QLineEdit>("editMinutos");
  // isHidden asks for a widget's own state. isVisible would also be false for a button whose
  // window is hidden, so the buttons could not be told apart then.
  return {
      QStringLiteral("window %1 %2")
          .arg(shownOrHidden(!form_->isHidden()),
               form_->isMinimized() ? QStringLiteral("minimised") : QStringLiteral("normal")),
      QStringLiteral("tray ") + shownOrHidden(find<TrayIcon>("TrayIcon1")->Visible()),
      QStringLiteral("ShowMainForm ") + yesOrNo(application.ShowMainForm()),
      QStringLiteral("Terminated ") + yesOrNo(application.Terminated()),
      QStringLiteral("btn_ligar ") + shownOrHidden(!find<QPushButton>("btn_ligar")->isHidden()),
      QStringLiteral("btnDesligar ") + shownOrHidden(!find<QPushButton>("btnDesligar")->isHidden()),
      QStringLiteral("editMinutos '%1' %2")
          .arg(minutes->text(),
               minutes->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")),
      timer("TimeGo"),
      timer("tmrIniciar"),
      find<QLabel>("Labversao")->text(),
      QStringLiteral("empresa %1 | %2 | %3 | %4 | %5")
          .arg(text("DBEdit_fantasia"), text("DBEdit_razao"), text("DBEdit_cnpj"),
               text("DBEdit_responsavel"), text("DBEdit_email")),
  };
}

} // namespace pontelo::test

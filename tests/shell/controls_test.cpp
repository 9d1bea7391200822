// A window that starts in the tray builds its controls the first time it shows: until then only
// the tray icon, its menu and the timers exist, and once shown it shows what a window built at
// once would.
#include "support/local_db.h"
#include "window_fixture.h"

#include "common/message_timer.h"
#include "shell/log_memo.h"
#include "shell/tray_icon.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pontelo::test {
namespace {

class WindowControls : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    db_ = std::make_unique<LocalDb>();
    db_->exec({
        QStringLiteral("INSERT INTO cidade (codigo, nome, coduf, uf) VALUES (1, 'Recife', 26, "
                       "'PE')"),
        QStringLiteral("INSERT INTO empresa (codigo, fantasia, razao, cnpj, responsavel_empresa, "
                       "email, id_cidade) VALUES (1, 'MERCADINHO BOA VISTA', 'BOA VISTA "
                       "COMERCIO LTDA', '98.XYZ.765/0001-10', 'MARIA SOUZA', "
                       "'LOJA@BOAVISTA.COM.BR', 1)"),
    });
  }
  static void TearDownTestSuite() { db_.reset(); }

  static std::unique_ptr<LocalDb> db_;
};
std::unique_ptr<LocalDb> WindowControls::db_;

// Every named control with what a person sees of it, the log pane's lines and the document.
QStringList shown(TForm1 &form) {
  QStringList lines;
  for (QWidget *w : form.findChildren<QWidget *>()) {
    if (w->objectName().isEmpty())
      continue;
    QString text;
    if (auto *box = qobject_cast<QCheckBox *>(w))
      text = box->text() + (box->isChecked() ? " ticked" : " unticked");
    else if (auto *button = qobject_cast<QPushButton *>(w))
      text = button->text();
    else if (auto *label = qobject_cast<QLabel *>(w))
      text = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
      text = edit->text();
    lines << QStringLiteral("%1 %2 %3 %4 '%5'")
                 .arg(w->objectName(), QLatin1String(w->metaObject()->className()),
                      w->isEnabled() ? "enabled" : "disabled", w->isHidden() ? "hidden" : "shown",
                      text);
  }
  std::sort(lines.begin(), lines.end());
  if (auto *memo = form.findChild<LogMemo *>(QStringLiteral("Memo_log")))
    lines << memo->lines();
  if (auto *document = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
    lines << document->toPlainText();
  return lines;
}

// Each window has a folder of its own, which messages name.
QStringList inAnyFolder(const Window &w, QStringList lines) {
  return lines.replaceInStrings(QFileInfo(w.executablePath()).path(), QStringLiteral("{folder}"));
}

struct Case {
  const char *name;
  QByteArray appIni;
  bool database;
  // What happens while the window is in the tray, before it is first shown.
  std::function<void(Window &)> meanwhile;
};

void nothing(Window &) {}

TEST_F(WindowControls, AWindowBuiltWhenFirstShownShowsWhatOneBuiltAtOnceShows) {
  const QString document = QStringLiteral("{\"vendas\":[1,2,3]}");
  const Case cases[] = {
      {"switched off", "[config]\r\nligado=N\r\ntempo=10\r\n", true, nothing},
      {"switched on", "[config]\r\nligado=S\r\ntempo=5\r\nSincVendas=1\r\n", true, nothing},
      {"switched on with minutes that are no number", "[config]\r\nligado=S\r\ntempo=abc\r\n", true,
       nothing},
      {"database out of reach", "[config]\r\nligado=N\r\ntempo=10\r\n", false, nothing},
      {"delayed start", "[config]\r\nligado=N\r\ntempo=7\r\ninciarwindows=1\r\n", true,
       [](Window &w) { Q_EMIT w.find<MessageTimer>("tmrIniciar")->Timer(); }},
      {"the core changes options", "[config]\r\nligado=N\r\n", true,
       [](Window &w) {
         w.form().options().set(option::email, QStringLiteral("caixa@boavista.example"));
         w.form().options().set(option::Estoque_GERAL, true);
         w.form().options().set(option::api, QString());
       }},
      // More lines than the pane keeps, some of several lines, and a cycle's document.
      {"a long log and a document", "[config]\r\nligado=S\r\ntempo=10\r\n", true,
       [&document](Window &w) {
         LogPane &log = w.form().frontEnd();
         for (int i = 0; i < LogMemo::kShownLines + LogMemo::kDroppedAtOnce + 7; ++i)
           log.append(i % 3 ? QStringLiteral("linha %1").arg(i)
                            : QStringLiteral("linha %1\nsegunda parte").arg(i));
         w.form().frontEnd().showDocument(document);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Window atOnce;
    Window later;
    for (Window *w : {&atOnce, &later}) {
      if (c.database)
        w->useDatabase(db_->path());
      w->writeFile("app.ini", c.appIni);
    }
    atOnce.start(pontelo::Controls::AtOnce);
    later.start(pontelo::Controls::WhenFirstShown);
    for (Window *w : {&atOnce, &later})
      c.meanwhile(*w);
    EXPECT_EQ(inAnyFolder(later, later.events), inAnyFolder(atOnce, atOnce.events));
    EXPECT_EQ(later.form().shownDocument(), atOnce.form().shownDocument());
    ASSERT_EQ(later.form().findChild<QTabWidget *>(), nullptr) << "built before it showed";

    for (Window *w : {&atOnce, &later})
      w->form().RestaurarAplicao1Click();
    EXPECT_EQ(inAnyFolder(later, shown(later.form())), inAnyFolder(atOnce, shown(atOnce.form())));
    EXPECT_EQ(later.snapshot(), atOnce.snapshot());
  }
}

// In the tray: the icon, its menu and the timers, and no control of the window; shown, the
// controls and the options are bound both ways.
TEST_F(WindowControls, UntilTheWindowShowsOnlyTheTrayExists) {
  Window w;
  w.useDatabase(db_->path());
  w.writeFile("app.ini", "[config]\r\nligado=S\r\ntempo=10\r\n");
  TForm1 &form = w.start(pontelo::Controls::WhenFirstShown);
  EXPECT_TRUE(w.find<TrayIcon>("TrayIcon1")->Visible());
  EXPECT_EQ(w.find<QMenu>("pmMenu")->actions().size(), 3);
  EXPECT_TRUE(w.find<MessageTimer>("TimeGo")->enabled());
  EXPECT_FALSE(w.find<MessageTimer>("tmrIniciar")->enabled());
  EXPECT_EQ(form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1)
      << "the menu is the window's only widget";

  w.find<QAction>("RestaurarAplicao1")->trigger();
  auto *box = w.find<QCheckBox>("chkSincNFe");
  box->setEnabled(true); // as the lock leaves it open
  box->setChecked(true);
  EXPECT_TRUE(form.options()[option::SincNFe]);
  form.options().set(option::email, QStringLiteral("loja@boavista.example"));
  EXPECT_EQ(w.find<QLineEdit>("pnEmail")->text(), "loja@boavista.example");
  EXPECT_EQ(w.find<QLineEdit>("editMinutos")->text(), "10");
  EXPECT_FALSE(w.find<QLineEdit>("editMinutos")->isEnabled());
}

} // namespace
} // namespace pontelo::test

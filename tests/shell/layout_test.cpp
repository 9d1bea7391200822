/*
 * Checks the form as a user finds it: the place, caption and state of its widgets, the log pane,
 * and the link between widgets and options. A test builds its own Window, takes the form from
 * create() or start(), and reaches widgets by object name through find, so renaming a widget
 * breaks a test as surely as moving it. describe turns a widget into one line of text, which lets
 * a table of lines stand for the static layout. Behaviour is driven by typed keys, ticks and calls
 * on the form, then read back from the widgets, the options or the log.
 */
#include "window_fixture.h"

#include "common/log.h"
#include "common/message_timer.h"
#include "settings/option_table.h"
#include "shell/log_memo.h"
#include "shell/tray_icon.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Kind, text, place (and size where it is fixed), and the states a user sees, in one line.
QString describe(QWidget *w, bool withSize) {
  // The class name comes from the meta-object, so a row also pins the widget's class: a subclass
  // with a meta-object of its own would show under its own name and fail.
  QString kind = QString::fromLatin1(w->metaObject()->className());
  QString text;
  QString extra;
  // A widget of a kind not tried here keeps an empty text; that is why PageControl1, a tab widget,
  // is expected with ''.
  if (auto *box = qobject_cast<QCheckBox *>(w)) {
    text = box->text();
    extra = box->isChecked() ? " ticked" : " unticked";
  } else if (auto *button = qobject_cast<QPushButton *>(w)) {
    text = button->text();
  } else if (auto *label = qobject_cast<QLabel *>(w)) {
    text = label->text();
  } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
    text = edit->text();
    // Since the hint is added when there is one, a line edit's row without "hint" also states that
    // it has no tooltip.
    if (!edit->toolTip().isEmpty())
      extra = " hint '" + edit->toolTip() + "'";
  } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
    text = group->title();
  }
  // The geometry counts from the parent's corner, not the window's, so controls on different tabs
  // may have the same numbers.
  const QRect g = w->geometry();
  QString place = QStringLiteral("@%1,%2").arg(g.x()).arg(g.y());
  if (withSize)
    place += QStringLiteral(" %1x%2").arg(g.width()).arg(g.height());
  // One arg() call fills the six markers in a single pass, so a caption that holds "%1" is not
  // taken for a marker. isHidden() tells whether the widget itself is hidden: a control on a tab
  // behind another, or in a window not yet shown, still counts as shown. The extra brings its own
  // leading space, so an empty one leaves no blank at the end.
  return QStringLiteral("%1 '%2' %3 %4 %5%6")
      .arg(kind, text, place, w->isEnabled() ? "enabled" : "disabled",
           w->isHidden() ? "hidden" : "shown", extra);
}

// A row of the layout table. expected is the whole line describe returns, in UTF-8, and withSize
// must agree with it: when false, the line has no size part.
struct Placed {
  const char *name;
  bool withSize;
  const char *expected;
};

TEST(Layout, ControlsStartAtTheirPlacesWithTheirCaptionsAndStates) {
  const Placed controls[] = {
      {"Label3", false, "QLabel 'SINCRONIZADOR - DASHBOARD' @22,11 enabled shown"},
      {"Image1", true, "QLabel '' @392,6 137x39 enabled shown"},
      {"Labversao", false, "QLabel 'Versão' @535,39 enabled shown"},
      {"btFechar", true, "QPushButton '' @622,6 59x39 enabled shown"},
      {"PageControl1", true, "QTabWidget '' @22,51 355x407 enabled shown"},
      {"cxBtn_sync", true, "QPushButton 'Sincronizar com banco web' @22,464 355x41 enabled shown"},
      {"GroupBox_log", true, "QGroupBox 'Logs' @392,51 289x454 enabled shown"},
      // tab "Configurações"
      {"chkIniciarWindows", false,
       "QCheckBox 'Iniciar com Windows ' @25,10 disabled shown unticked"},
      {"chk_notificacao", false, "QCheckBox 'Notificação do Sync' @185,10 disabled shown unticked"},
      {"chkSincVendas", false, "QCheckBox 'Sincronizar Vendas' @25,41 disabled shown unticked"},
      {"chkSincNFe", false, "QCheckBox 'Sincronizar NFe' @185,46 disabled shown unticked"},
      {"chkVendasApp", false, "QCheckBox 'Vendas APP' @25,75 disabled shown unticked"},
      {"chkPagareReceber", false, "QCheckBox 'Pagar e Receber' @185,75 disabled shown unticked"},
      {"GroupBox1", false, "QGroupBox 'Estoque' @20,109 enabled shown"},
      {"chkQualidade", false, "QCheckBox 'Qualidade' @185,109 disabled shown unticked"},
      {"lb_api", false, "QLabel 'Api envio Jason' @21,165 enabled hidden"},
      {"edt_api", false,
       "QLineEdit 'https://dashboard.example.com/app.php' @21,188 enabled hidden hint 'Caminho da "
       "Api Jason'"},
      {"lb_email", false, "QLabel 'Email vinculado a empresa' @21,215 enabled shown"},
      {"pnEmail", false, "QLineEdit '' @21,236 enabled shown hint 'Email'"},
      {"GroupBox2", false, "QGroupBox 'Sincronizar Automático' @20,276 enabled shown"},
      // tab "Empresa"
      {"GroupBox3", false, "QGroupBox 'Dados da Empresa' @8,6 enabled shown"},
      {"Label4", false, "QLabel 'Api Cadastro' @16,228 enabled hidden"},
      {"edt_api2", false,
       "QLineEdit 'https://dashboard.example.com/app2.php' @16,246 enabled hidden hint 'Caminho "
       "Api de Cadastro'"},
      {"cxButton_enviar_empresa", false,
       "QPushButton 'Enviar dados da Empresa' @16,318 disabled shown"},
  };
  Window w;
  w.create();
  for (const Placed &c : controls) {
    SCOPED_TRACE(c.name);
    // EXPECT lets the loop go on after a mismatch, so one run reports all the misplaced controls,
    // with the trace naming them.
    EXPECT_EQ(describe(w.find<QWidget>(c.name), c.withSize), QString::fromUtf8(c.expected));
  }
}

TEST(Layout, FieldsBehaveAsDesigned) {
  Window w;
  TForm1 &form = w.create();
  EXPECT_EQ(form.windowTitle(), "Sincronizador - DeashBoard");
  const Qt::WindowFlags flags = form.windowFlags();
  // The four hints are tested together, so any one of them being set is enough to fail.
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  EXPECT_TRUE(form.isHidden());

  auto *tabs = w.find<QTabWidget>("PageControl1");
  // Stops here on a wrong count, because widget(2) is null when there are fewer than three tabs
  // and the lines below follow that pointer.
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Configurações");
  EXPECT_EQ(tabs->widget(0)->objectName(), "TabSheet1");
  EXPECT_EQ(tabs->tabText(1), "JSON");
  EXPECT_EQ(tabs->widget(1)->objectName(), "TabSheet3");
  EXPECT_EQ(tabs->tabText(2), "Empresa");
  EXPECT_EQ(tabs->widget(2)->objectName(), "TabSheet5");
  EXPECT_EQ(tabs->currentIndex(), 0);

  EXPECT_TRUE(w.find<QLabel>("Label3")->font().bold());
  // pixelSize() is -1 for a font sized in points, so this also requires the size to be set in
  // pixels.
  EXPECT_EQ(w.find<QLabel>("Label3")->font().pixelSize(), 20);
  EXPECT_TRUE(w.find<QPushButton>("cxBtn_sync")->font().bold());
  EXPECT_EQ(w.find<QPushButton>("cxBtn_sync")->cursor().shape(), Qt::PointingHandCursor);
  for (const char *box : {"chkIniciarWindows", "chkEstoqueUn", "chkEstoqueGeral", "chkQualidade"}) {
    EXPECT_EQ(w.find<QCheckBox>(box)->font().pixelSize(), 13) << box;
    EXPECT_EQ(w.find<QCheckBox>(box)->font().family(), "Segoe UI") << box;
  }
  // The stock pair sits in its group, "UND" on the left.
  auto *und = w.find<QCheckBox>("chkEstoqueUn");
  auto *geral = w.find<QCheckBox>("chkEstoqueGeral");
  EXPECT_EQ(und->parent()->objectName(), "GroupBox1");
  EXPECT_EQ(geral->parent()->objectName(), "GroupBox1");
  // The two x values can be compared because both boxes have the same parent, as checked just
  // above.
  EXPECT_LT(und->x(), geral->x());
  EXPECT_EQ(und->text(), "UND");
  EXPECT_EQ(geral->text(), "Geral");

  auto *minutes = w.find<QLineEdit>("editMinutos");
  EXPECT_EQ(minutes->parent()->objectName(), "GroupBox2");
  EXPECT_EQ(minutes->text(), "10");
  EXPECT_FALSE(minutes->isEnabled());
  // The mask drops the vertical bits, which would otherwise make the comparison fail.
  EXPECT_EQ(minutes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // A disabled field takes no typed keys, so it is enabled first. It is also emptied, since the
  // "10" would already use two of the three places.
  minutes->setEnabled(true);
  minutes->clear();
  // The 1, 2 and 3 are taken, the "a" and the "-" are refused, and the 4 is refused as a fourth
  // digit.
  QTest::keyClicks(minutes, "1a2-34");
  EXPECT_EQ(minutes->text(), "123") << "digits only, three at most";
  for (const char *button : {"btn_ligar", "btnDesligar"}) {
    EXPECT_TRUE(w.find<QPushButton>(button)->isHidden()) << button;
    EXPECT_EQ(w.find<QPushButton>(button)->parent()->objectName(), "GroupBox2") << button;
  }
  EXPECT_EQ(w.find<QPushButton>("btn_ligar")->text(), "LIGAR");
  EXPECT_EQ(w.find<QPushButton>("btnDesligar")->text(), "DESLIGAR");
  EXPECT_FALSE(w.find<QPushButton>("btn_ligar")->icon().isNull());
  EXPECT_FALSE(w.find<QPushButton>("btnDesligar")->icon().isNull());
  // btFechar has an empty caption, so without its icon it would be a blank button.
  EXPECT_FALSE(w.find<QPushButton>("btFechar")->icon().isNull());
  EXPECT_FALSE(w.find<QLabel>("Image1")->pixmap().isNull());

  EXPECT_EQ(w.find<QLineEdit>("editSenha")->echoMode(), QLineEdit::Password);
  // The company's CNPJ and e-mail stay in lower case, also as the user types.
  for (const char *lower : {"DBEdit_cnpj", "DBEdit_email"}) {
    auto *edit = w.find<QLineEdit>(lower);
    // Emptied first, so that the comparison sees just the five typed characters.
    edit->clear();
    QTest::keyClicks(edit, "AbC@X");
    EXPECT_EQ(edit->text(), "abc@x") << lower;
  }
  EXPECT_EQ(w.find<QLineEdit>("DBEdit_fantasia")->maxLength(), 50);
  EXPECT_EQ(w.find<QLineEdit>("DBEdit_razao")->maxLength(), 50);
  EXPECT_EQ(w.find<QLineEdit>("DBEdit_responsavel")->maxLength(), 50);
  EXPECT_EQ(w.find<QLineEdit>("DBEdit_email")->maxLength(), 100);

  // The JSON tab holds a one-line sample document until the first cycle.
  auto *memo1 = w.find<QPlainTextEdit>("Memo1");
  EXPECT_EQ(memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  const QString sample = memo1->toPlainText();
  EXPECT_FALSE(sample.contains(u'\n'));
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(sample.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  // Counts the names at the top level. object() is empty when the document is an array, so a
  // sample of the wrong shape fails here even though it parses.
  EXPECT_EQ(doc.object().keys().size(), 10);

  // A window that was created but not started has both timers off; the interval of tmrIniciar is
  // already set by then.
  EXPECT_FALSE(w.find<MessageTimer>("TimeGo")->enabled());
  EXPECT_FALSE(w.find<MessageTimer>("tmrIniciar")->enabled());
  EXPECT_EQ(w.find<MessageTimer>("tmrIniciar")->interval(), 500);
}

TEST(Layout, FrameIsFixedAt702By553) {
  Window w;
  TForm1 &form = w.start();
  // Equal minimum and maximum sizes are what keep the frame from being resized.
  EXPECT_EQ(form.minimumSize(), QSize(702, 553));
  EXPECT_EQ(form.maximumSize(), QSize(702, 553));
}

// Each option of the table has its widget, by its name on the window, both ways: a person's
// change is in the option at once (a job reads it as it is when the cycle reaches it), and a change
// the core makes shows in the widget. Together with the settings' table test, each app.ini key
// reaches its widget and back.
TEST(Layout, EachOptionIsTheWidgetOfItsName) {
  // The pairs stand in the order of optionTable(): the index i picks the row here, the row of the
  // table and the option itself. A new option needs its pair at the same position.
  const std::pair<const char *, const char *> widgets[] = {
      {"tempo", "editMinutos"},
      {"email", "pnEmail"},
      {"api", "edt_api"},
      {"api2", "edt_api2"},
      {"inciarwindows", "chkIniciarWindows"},
      {"SincVendas", "chkSincVendas"},
      {"SincNFe", "chkSincNFe"},
      {"notificacao", "chk_notificacao"},
      {"VendasApp", "chkVendasApp"},
      {"PagareReceber", "chkPagareReceber"},
      {"Estoque_UND", "chkEstoqueUn"},
      {"Estoque_GERAL", "chkEstoqueGeral"},
  };
  const auto table = optionTable();
  // The loop below runs to the table's size and indexes this array with it, so a longer table
  // would read past the end.
  ASSERT_EQ(std::size(widgets), table.size());
  Window w;
  TForm1 &form = w.create();
  Options &options = form.options();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto &[name, widgetName] = widgets[i];
    SCOPED_TRACE(name);
    EXPECT_STREQ(table[i].name, name);
    auto *widget = w.find<QWidget>(widgetName);
    widget->setEnabled(true); // as the lock leaves it open
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
      // The widget's class chooses the branch and the table's kind must agree with it, or the
      // index would be used as the wrong type of option.
      ASSERT_EQ(table[i].kind, OptionKind::Switch);
      // The box is ticked first and cleared through the options afterwards. This order tests both
      // directions and leaves the switch off, which the loop at the end of each round relies on.
      box->setChecked(true);
      EXPECT_TRUE(options[SwitchOption{i}]);
      options.set(SwitchOption{i}, false);
      EXPECT_FALSE(box->isChecked());
    } else {
      ASSERT_EQ(table[i].kind, OptionKind::Text);
      auto *edit = qobject_cast<QLineEdit *>(widget);
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      // Selecting everything makes the typed text replace what is there. In editMinutos, which
      // takes three digits, typing 42 after "10" would give "104".
      edit->selectAll();
      QTest::keyClicks(edit, "42");
      EXPECT_EQ(options[TextOption{i}], "42");
      // Text set from code is not held to the typing rules: even editMinutos, which refuses
      // letters from the keyboard, must show the whole word.
      options.set(TextOption{i}, QStringLiteral("texto"));
      EXPECT_EQ(edit->text(), "texto");
    }
    // No other option moved.
    for (std::size_t other = 0; other < table.size(); ++other)
      if (other != i && table[other].kind == OptionKind::Switch) {
        EXPECT_FALSE(options[SwitchOption{other}]) << table[other].name;
      }
  }
}

// A box without an option: whatever app.ini holds, it stays unticked.
TEST(Layout, QualidadeIsNoOption) {
  Window w;
  // The key is written in both spellings, so the result does not depend on whether keys are
  // matched by case. The file must exist before abreConfig() is called.
  w.writeFile("app.ini", "[config]\r\nQualidade=1\r\nqualidade=1\r\n");
  w.create().abreConfig();
  EXPECT_FALSE(w.find<QCheckBox>("chkQualidade")->isChecked());
}

// The document a cycle built is shown in Memo1, and the re-send posts what Memo1 holds, a
// person's edits included.
TEST(Layout, Memo1ShowsTheDocumentAndHoldsWhatIsSentAgain) {
  Window w;
  TForm1 &form = w.create();
  form.showDocument(QStringLiteral("{\"doc\":1}"));
  auto *memo1 = w.find<QPlainTextEdit>("Memo1");
  EXPECT_EQ(memo1->toPlainText(), "{\"doc\":1}");
  // Stands for a person's edit. shownDocument() must return the memo's present text, not the text
  // last handed to showDocument().
  memo1->setPlainText(QStringLiteral("{\"editado\":1}"));
  EXPECT_EQ(form.shownDocument(), "{\"editado\":1}");
}

TEST(Layout, TrayIconStartsHiddenWithItsHintAndMenu) {
  Window w;
  w.create();
  auto *tray = w.find<TrayIcon>("TrayIcon1");
  EXPECT_FALSE(tray->Visible());
  EXPECT_EQ(tray->Hint(), "DashBoard - Sincronizador");
  EXPECT_EQ(tray->BalloonTitle(), "Integrador");
  QStringList items;
  // Separators are marked with dashes, so comparing the lists checks the order of the items and
  // the place of the separator along with the captions.
  for (QAction *action : w.find<QMenu>("pmMenu")->actions())
    items << (action->isSeparator() ? action->objectName() + " ----"
                                    : action->objectName() + " " + action->text());
  EXPECT_EQ(items, QStringList({"RestaurarAplicao1 Restaurar Aplicação", "N5 ----",
                                "SairdaAplicao1 Sair da Aplicação"}));
}

TEST(LogPane, EntriesAreAppendedInTheirTwoForms) {
  Window w;
  TForm1 &form = w.create();
  auto *memo = w.find<LogMemo>("Memo_log");
  EXPECT_TRUE(memo->isReadOnly());
  // The pane is for output alone: it is read-only, disabled and without text interaction, yet
  // entries added through the LogPane must still arrive.
  EXPECT_FALSE(memo->isEnabled());
  EXPECT_EQ(memo->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

  LogPane &log = form.frontEnd();
  // logEvent writes the message, then the time on a line of its own, then an empty line.
  // logFailure puts the time at the end of its first line, the detail on the next, and no empty
  // line after it.
  logEvent(log, w.clock, "Sincronização foi feita com sucesso.");
  logFailure(log, w.clock, "Falha ao atualizar JSON - ", "Connection refused");
  logEvent(log, w.clock, "Empresa cadastrada com sucesso.\nA senha padrão é 807391.");
  // Goes in without a time, and its tags and ampersand must come out as typed.
  log.append("<b>not markup</b> & \"quotes\"");
  EXPECT_EQ(memo->toPlainText(), "Sincronização foi feita com sucesso.\n"
                                 "25/06/2025 - 14:03:07\n"
                                 "\n"
                                 "Falha ao atualizar JSON - 25/06/2025 14:03:07\n"
                                 "Connection refused\n"
                                 "Empresa cadastrada com sucesso.\n"
                                 "A senha padrão é 807391.\n"
                                 "25/06/2025 - 14:03:07\n"
                                 "\n"
                                 "<b>not markup</b> & \"quotes\"");
  // The log counts lines, not entries: 3 for the first event, 2 for the failure, 4 for the event
  // whose message has a line break, and 1 for the bare line make 10.
  EXPECT_EQ(w.log().size(), 10);
}

// Months of cycles: the pane drops its oldest lines instead of growing without end.
TEST(LogPane, ShowsTheNewestLinesOnly) {
  Window w;
  TForm1 &form = w.create();
  LogPane &log = form.frontEnd();
  // Just enough lines for the pane to drop one batch, so that kShownLines are left after the last
  // append.
  const int written = LogMemo::kShownLines + LogMemo::kDroppedAtOnce;
  for (int i = 0; i < written; ++i)
    log.append(QStringLiteral("linha %1").arg(i));
  const QStringList shown = w.find<LogMemo>("Memo_log")->lines();
  // Must hold before the next two lines, as first() and last() need a list that is not empty.
  ASSERT_EQ(shown.size(), LogMemo::kShownLines);
  // Numbering starts at 0, so once kDroppedAtOnce lines are gone, the first one left carries that
  // very number.
  EXPECT_EQ(shown.first(), QStringLiteral("linha %1").arg(LogMemo::kDroppedAtOnce));
  EXPECT_EQ(shown.last(), QStringLiteral("linha %1").arg(written - 1));
}

// The fonts of a desktop without the design's Segoe UI are wider: no caption may be cut off.
TEST(Layout, EveryCaptionFitsItsPlace) {
  Window w;
  TForm1 &form = w.create();
  QStringList cut;
  // findChildren searches the whole tree, so labels on the other tabs and in group boxes are
  // measured too, hidden ones included. sizeHint() is the width the text needs in the font in use,
  // width() the room the layout gives it. Labels that show a picture are passed over.
  for (QLabel *label : form.findChildren<QLabel *>())
    if (!label->text().isEmpty() && label->pixmap().isNull() &&
        label->sizeHint().width() > label->width())
      cut << label->text();
  // The common base class takes in push buttons and check boxes in one pass. Buttons without a
  // caption, such as btFechar, have nothing to cut off.
  for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
    if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
      cut << button->text();
  // The captions are gathered first, so a failure names all those cut off and not just the first.
  EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
}

} // namespace
} // namespace pontelo::test

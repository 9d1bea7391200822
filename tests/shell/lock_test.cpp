/*
 * Checks the code lock on the settings window and what a save writes. The lock tests turn a fixed
 * list of controls into text with lockState() and compare it with kLocked or kUnlocked, so one
 * wrong control fails the whole comparison. Each test builds its own window, writes app.ini first
 * where it needs one, then calls create() and abreConfig() before it types or saves. The save test
 * compares the recorded events, the bytes of app.ini and the fields afterwards.
 */
#include "window_fixture.h"

#include "shell/settings_lock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Every control the lock may touch, with its enabled and shown state, in one list.
QStringList lockState(Window &w) {
  // The order of the names is part of the result: kLocked and kUnlocked are compared by position,
  // so a control added here needs a line at the same place in both.
  QStringList state;
  for (const char *name : {"cxButton_enviar_empresa",
                           "edt_api2",
                           "Label4",
                           "edt_api",
                           "lb_api",
                           "chkSincNFe",
                           "chk_notificacao",
                           "chkSincVendas",
                           "chkIniciarWindows",
                           "editMinutos",
                           "chkVendasApp",
                           "chkPagareReceber",
                           "chkEstoqueUn",
                           "chkEstoqueGeral",
                           "pnEmail",
                           "chkQualidade",
                           "btn_ligar",
                           "btnDesligar",
                           "cxBtn_sync",
                           "DBEdit_fantasia",
                           "DBEdit_email"}) {
    // isEnabled() is also false when a parent is disabled, while isHidden() tells only whether the
    // control itself is hidden. The window therefore need not be on screen for a control to count
    // as "shown".
    QWidget *c = w.find<QWidget>(name);
    state << QStringLiteral("%1 %2 %3")
                 .arg(QLatin1String(name), c->isEnabled() ? "enabled" : "disabled",
                      c->isHidden() ? "hidden" : "shown");
  }
  return state;
}

// The locked state hides the four api controls but leaves them enabled, and disables the others it
// covers while they stay visible. A control that was both hidden and disabled would fail the
// comparison.
const QStringList kLocked = {"cxButton_enviar_empresa disabled shown",
                             "edt_api2 enabled hidden",
                             "Label4 enabled hidden",
                             "edt_api enabled hidden",
                             "lb_api enabled hidden",
                             "chkSincNFe disabled shown",
                             "chk_notificacao disabled shown",
                             "chkSincVendas disabled shown",
                             "chkIniciarWindows disabled shown",
                             "editMinutos disabled shown",
                             "chkVendasApp disabled shown",
                             "chkPagareReceber disabled shown",
                             "chkEstoqueUn disabled shown",
                             "chkEstoqueGeral disabled shown",
                             "pnEmail enabled shown",
                             "chkQualidade disabled shown",
                             "btn_ligar enabled hidden",
                             "btnDesligar enabled hidden",
                             "cxBtn_sync enabled shown",
                             "DBEdit_fantasia enabled shown",
                             "DBEdit_email enabled shown"};

// The first fourteen entries differ from kLocked; the last seven, from "pnEmail" on, are the same
// in both lists. Those seven are listed to prove that the code leaves them alone: "chkQualidade"
// stays disabled even when the lock is open.
const QStringList kUnlocked = {"cxButton_enviar_empresa enabled shown",
                               "edt_api2 enabled shown",
                               "Label4 enabled shown",
                               "edt_api enabled shown",
                               "lb_api enabled shown",
                               "chkSincNFe enabled shown",
                               "chk_notificacao enabled shown",
                               "chkSincVendas enabled shown",
                               "chkIniciarWindows enabled shown",
                               "editMinutos enabled shown",
                               "chkVendasApp enabled shown",
                               "chkPagareReceber enabled shown",
                               "chkEstoqueUn enabled shown",
                               "chkEstoqueGeral enabled shown",
                               "pnEmail enabled shown",
                               "chkQualidade disabled shown",
                               "btn_ligar enabled hidden",
                               "btnDesligar enabled hidden",
                               "cxBtn_sync enabled shown",
                               "DBEdit_fantasia enabled shown",
                               "DBEdit_email enabled shown"};

// Steps add up in the same field, so each result depends on the text so far. In the first case
// "931" is closed, "9317" opens, "93177" closes again, one backspace gives "9317" and opens, and
// the next gives "931" and closes. The second case shows that a code in app.ini replaces the
// default and that its case counts.
TEST(SettingsLock, TypingTheUnlockCodeOpensExactlyTheLockedControls) {
  const struct {
    const char *name;
    // An empty value means that no app.ini is written at all. That differs from a file with an
    // empty senhaConfig: without a file "9317" unlocks, while with an empty code even an emptied
    // field stays locked.
    QByteArray appIni;
    // what is typed, one step after the other, and whether the lock is open after each step
    QList<QPair<QString, bool>> steps;
  } cases[] = {
      {"default code",
       "[config]\r\nligado=N\r\n",
       {{"931", false}, {"7", true}, {"7", false}, {"\b", true}, {"\b", false}}},
      {"code from the settings file",
       "[config]\r\nsenhaConfig=Caixa#1\r\n",
       {{"9317", false}, {"\b\b\b\bcaixa#1", false}, {"\b\b\b\b\b\b\bCaixa#1", true}}},
      {"no settings file", "", {{"9317", true}}},
      // typing and deleting would otherwise match it
      {"empty code in the settings file",
       "[config]\r\nsenhaConfig=\r\n",
       {{"1", false}, {"\b", false}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case keeps typed text and settings from leaking into the next one.
    Window w;
    if (!c.appIni.isEmpty())
      w.writeFile("app.ini", c.appIni);
    TForm1 &form = w.create();
    form.abreConfig();
    EXPECT_EQ(lockState(w), kLocked) << "every run starts locked";
    auto *senha = w.find<QLineEdit>("editSenha");
    for (const auto &[typed, open] : c.steps) {
      for (const QChar ch : typed) {
        // A "\b" in the table becomes a press of the Backspace key, so the field really shrinks.
        // In the second case four of them remove "9317" and seven remove "caixa#1" before the
        // right code is typed.
        if (ch == u'\b')
          QTest::keyClick(senha, Qt::Key_Backspace);
        else
          QTest::keyClicks(senha, QString(ch));
      }
      SCOPED_TRACE(senha->text().toStdString());
      EXPECT_EQ(lockState(w), open ? kUnlocked : kLocked);
    }
  }
}

// Saves without unlocking first, since setting a control from code works while it is disabled. The
// existing lines, the ; comment included, keep their place, and the keys that were missing are
// added after them.
TEST(SettingsLock, SaveWritesTheControlsAndAppliesTheStartWithTheSystem) {
  Window w;
  w.writeFile("app.ini", "; kept\r\n[config]\r\nligado=N\r\ntempo=10\r\nsenhaConfig=1234\r\n");
  TForm1 &form = w.create();
  form.abreConfig();
  w.find<QCheckBox>("chkIniciarWindows")->setChecked(true);
  // The emptied field is saved as an empty api= line, yet after the save the field shows a full
  // address again. The same holds for api2, which the test never touches.
  w.find<QLineEdit>("edt_api")->clear();
  form.salvaConfiguracoes(true);
  // The list is compared whole, so the save may cause this one event and no other.
  EXPECT_EQ(w.events, QStringList({"writeRunValue Pontelo " + w.executablePath()}));
  // The file now says ligado=S where it said N, while values().ligado is still false at the end of
  // the test. Code that needs the saved value cannot take it from memory.
  EXPECT_EQ(w.readFile("app.ini"), "; kept\r\n[config]\r\nligado=S\r\ntempo=10\r\n"
                                   "senhaConfig=1234\r\nemail=\r\napi=\r\napi2=\r\n"
                                   "inciarwindows=1\r\nSincVendas=0\r\nSincNFe=0\r\n"
                                   "notificacao=0\r\nVendasAPP=0\r\nPagareReceber=0\r\n"
                                   "Estoque_UND=0\r\nEstoque_GERAL=0\r\n");
  EXPECT_EQ(w.find<QLineEdit>("edt_api")->text(), "https://dashboard.example.com/app.php");
  EXPECT_EQ(w.find<QLineEdit>("edt_api2")->text(), "https://dashboard.example.com/app2.php");
  EXPECT_FALSE(form.values().ligado) << "a save leaves the values in memory alone";
}

// Only the exact code unlocks, and exactly the table's controls: the options' boxes and fields,
// the registration's button and labels; never "Email", "Qualidade", the switches or the company.
TEST(EditSenhaChange, OnlyTheExactCodeUnlocksExactlyTheTableControls) {
  const std::pair<const char *, bool> typed[] = {
      {"9317", true}, {"93170", false}, {"931", false}, {"", false}, {" 9317", false}};
  // One window serves all the texts, so the order matters: "9317" comes first and opens the lock,
  // and "93170" must then close it again.
  Window w;
  w.create().abreConfig();
  for (const auto &[text, unlocked] : typed) {
    // setText() signals only a real change. Going through "-" makes each text arrive as a change,
    // whatever the field held before.
    w.find<QLineEdit>("editSenha")->setText("-");
    w.find<QLineEdit>("editSenha")->setText(text);
    EXPECT_EQ(lockState(w), unlocked ? kUnlocked : kLocked) << text;
  }
}

} // namespace
} // namespace pontelo::test

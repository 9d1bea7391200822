/*
 * Gives the application one look in three layers: the Fusion style, a palette and a style sheet.
 * The style goes first because the palette is read after it and then changed, and the style sheet
 * goes last and refines single widgets.
 */
#include "shell/visual_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace pontelo {
namespace {

// The names after # are object names set on the widgets, so renaming a widget silently drops its
// rules. A rule with a name outweighs one for the type alone: btFechar stays transparent although
// QPushButton has a background.
const char kStyleSheet[] = R"(
QWidget#Form1, QFrame#Panel1 { background: #f2f8f7; }
QWidget { color: #1f3b37; }
QLabel#Label3 { color: #1b8a7a; }
QLabel#Labversao { color: #6b8f89; }

QTabWidget::pane { border: 1px solid #cfe3df; border-radius: 4px; background: #ffffff; top: -1px; }
QTabBar::tab {
  background: #e2f1ee; color: #1f5c54; border: 1px solid #cfe3df; border-radius: 4px;
  padding: 4px 14px; margin: 0 4px 4px 0;
}
QTabBar::tab:selected { background: #2ab3a0; border-color: #2ab3a0; color: #ffffff; }
QTabBar::tab:hover:!selected { background: #cdeae4; }

QGroupBox {
  border: 1px solid #cfe3df; border-radius: 4px; margin-top: 9px; padding-top: 4px;
  background: #fbfdfd;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #1b8a7a; }
QGroupBox#GroupBox_log { background: #ffffff; }

QPushButton {
  background: #2ab3a0; color: #ffffff; border: none; border-radius: 4px; padding: 4px 10px;
}
QPushButton:hover { background: #24a08f; }
QPushButton:pressed { background: #1b8a7a; }
QPushButton:disabled { background: #b7d9d3; color: #f1f8f6; }
QPushButton#btFechar { background: transparent; }
QPushButton#btFechar:hover { background: #e2f1ee; }
QPushButton#btFechar:pressed { background: #cdeae4; }
QPushButton#btnDesligar { background: #2c3b3e; }
QPushButton#btnDesligar:hover { background: #3b4e52; }
QPushButton#btnDesligar:pressed { background: #1f2a2c; }

QLineEdit {
  background: #ffffff; border: 1px solid #c4dbd6; border-radius: 3px; padding: 2px 4px;
  selection-background-color: #2ab3a0;
}
QLineEdit:focus { border-color: #2ab3a0; }
QLineEdit { lineedit-password-character: 42; }
QLineEdit:disabled { background: #eef4f3; color: #8aa29d; }

QPlainTextEdit#Memo1 {
  background: #fff6b8; border: 1px solid #e6d98a; border-radius: 3px;
  selection-background-color: #2ab3a0;
}
QTextEdit#Memo_log, QTextEdit#Memo_log:disabled { background: transparent; color: #1f3b37; }

QCheckBox:disabled { color: #8aa29d; }
QMenu { background: #ffffff; border: 1px solid #cfe3df; }
QMenu::item { padding: 5px 22px; }
QMenu::item:selected { background: #2ab3a0; color: #ffffff; }
QMenu::separator { height: 1px; background: #cfe3df; margin: 3px 6px; }
)";

} // namespace

void applyVisualStyle(QApplication &app) {
  // create returns null when the style is not available, and the current style then stays.
  // setStyle takes ownership of the object.
  if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);
  // Starts from the palette in force, so the roles not set below keep their colours.
  QPalette palette = QApplication::palette();
  // These repeat #f2f8f7 and #2ab3a0 of the style sheet; change them together.
  palette.setColor(QPalette::Window, QColor(0xf2, 0xf8, 0xf7));
  palette.setColor(QPalette::Highlight, QColor(0x2a, 0xb3, 0xa0));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  QApplication::setPalette(palette);
  app.setStyleSheet(QString::fromUtf8(kStyleSheet));
}

} // namespace pontelo

// The main window's controls at their places, with their captions and initial states.
#include "shell/Principal.h"

#include <algorithm>

#include "shell/artwork.h"
#include "shell/log_memo.h"
#include "shell/lower_case_validator.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pontelo {
namespace {

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// below whatever the screen's DPI.
QFont segoeUi(int pixelSize, bool bold = false) {
  QFont font;
  // Where Segoe UI is missing, a condensed face keeps the captions within their places.
  font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// Returns the widget with its own type, so that creating, placing and assigning it fit in one
// expression. The coordinates count from the parent's corner.
template <typename W> W *place(W *w, const char *name, int left, int top, int width, int height) {
  w->setObjectName(QLatin1String(name));
  w->setGeometry(left, top, width, height);
  return w;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int left, int top,
                    int width = 150) {
  auto *box = place(new QCheckBox(caption, parent), name, left, top, width, 21);
  box->setFont(segoeUi(13));
  // Starts disabled; connectOptions() lists a box that has an option in guarded_, together with
  // that option's lock.
  box->setEnabled(false);
  return box;
}

// A caption never narrower than its text: the fallback font of a desktop without Segoe UI is
// wider than the design's.
QLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top,
              int width = 300) {
  auto *text = new QLabel(caption, parent);
  // With a width of 46, a text that needs 52 gets a label 52 wide, and one that needs 40 keeps the
  // 46.
  return place(text, name, left, top, std::max(width, text->sizeHint().width()), 17);
}

QLineEdit *edit(QWidget *parent, const char *name, int left, int top, int width = 312) {
  return place(new QLineEdit(parent), name, left, top, width, 25);
}

} // namespace

// Touches the window itself and makes no child, so it does not depend on createControls(), which
// waits until the controls are needed.
void TForm1::createFrame() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Sincronizador - DeashBoard"));
  setWindowIcon(programIcon());
  // A tool frame with a title and no buttons at all.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(segoeUi(12));
  resize(702, 553);
  // Needs the size set above: for 702 x 553 the centre of rect() is (350, 276), and subtracting it
  // puts the window's middle on the middle of the available area. Without a screen the position is
  // left alone.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) // centred when first shown
    move(screen->availableGeometry().center() - rect().center());
}

// Called by buildControls() while the contents are still pending. It makes the controls but leaves
// the options' values and signals to connectOptions(), which must come after it.
void TForm1::createControls() {
  auto *Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Only Panel1 is laid out to fill the window; its children sit at absolute coordinates and stay
  // put if the window's size changes.
  auto *fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Panel1);

  Label3 = place(new QLabel(QStringLiteral("SINCRONIZADOR - DASHBOARD"), Panel1), "Label3", 22, 11,
                 360, 30);
  Label3->setFont(segoeUi(20, true));

  Image1 = place(new QLabel(Panel1), "Image1", 392, 6, 137, 39);
  Image1->setPixmap(logoPicture());
  // Fits the picture to the label's 137 x 39, whatever the pixmap's own size.
  Image1->setScaledContents(true);

  Labversao = place(new QLabel(Panel1), "Labversao", 535, 39, 86, 15);
  Labversao->setFont(segoeUi(11));

  btFechar = place(new QPushButton(Panel1), "btFechar", 622, 6, 59, 39);
  btFechar->setIcon(sendToTrayGlyph());
  btFechar->setIconSize(QSize(24, 24));
  btFechar->setCursor(Qt::PointingHandCursor);
  connect(btFechar, &QPushButton::clicked, this, &TForm1::btFecharClick);

  PageControl1 = place(new QTabWidget(Panel1), "PageControl1", 22, 51, 355, 407);
  PageControl1->setDocumentMode(false);
  // Each row pairs a page with the member function that fills it, and the order of the rows is the
  // order of the tabs.
  const struct {
    const char *name;
    QString caption;
    void (TForm1::*fill)(QWidget *);
  } tabs[] = {
      {"TabSheet1", QStringLiteral("Configurações"), &TForm1::createConfigTab},
      {"TabSheet3", QStringLiteral("JSON"), &TForm1::createJsonTab},
      {"TabSheet5", QStringLiteral("Empresa"), &TForm1::createEmpresaTab},
  };
  for (const auto &tab : tabs) {
    // Made without a parent, because addTab() hands the page to the tab widget, which then owns
    // it.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(tab.name));
    (this->*tab.fill)(page);
    PageControl1->addTab(page, tab.caption);
  }
  PageControl1->setCurrentIndex(0);

  // Indexed below without a check, so imageList() must keep at least three icons in this order: 0
  // for cxBtn_sync, 1 for btnDesligar, 2 for btn_ligar.
  const QList<QIcon> cxImageList1 = imageList();
  cxBtn_sync = place(new QPushButton(QStringLiteral("Sincronizar com banco web"), Panel1),
                     "cxBtn_sync", 22, 464, 355, 41);
  cxBtn_sync->setFont(segoeUi(13, true));
  cxBtn_sync->setCursor(Qt::PointingHandCursor);
  cxBtn_sync->setIcon(cxImageList1[0]);
  // createConfigTab() creates these two buttons, so this must stay after the loop that fills the
  // tabs; the same holds for the connections below.
  btn_ligar->setIcon(cxImageList1[2]);
  btnDesligar->setIcon(cxImageList1[1]);

  GroupBox_log =
      place(new QGroupBox(QStringLiteral("Logs"), Panel1), "GroupBox_log", 392, 51, 289, 454);
  Memo_log = new LogMemo(QStringLiteral("Memo_log"), GroupBox_log);
  Memo_log->setFont(segoeUi(12));
  auto *logFill = new QVBoxLayout(GroupBox_log);
  logFill->setContentsMargins(4, 8, 4, 4);
  logFill->addWidget(Memo_log);

  connect(cxBtn_sync, &QPushButton::clicked, this, &TForm1::cxBtn_syncClick);
  connect(btn_ligar, &QPushButton::clicked, this, &TForm1::btn_ligarClick);
  connect(btnDesligar, &QPushButton::clicked, this, &TForm1::btnDesligarClick);
  connect(cxButton_enviar_empresa, &QPushButton::clicked, this,
          &TForm1::cxButton_enviar_empresaClick);
  // A QLabel has no clicked signal, so its mouse events reach Label3Click() through eventFilter().
  Label3->installEventFilter(this);
}

void TForm1::createConfigTab(QWidget *page) {
  chkIniciarWindows = optionWidgets_.bind(
      option::inciarwindows,
      checkBox(page, "chkIniciarWindows", QStringLiteral("Iniciar com Windows "), 25, 10));
  chk_notificacao = optionWidgets_.bind(
      option::notificacao,
      checkBox(page, "chk_notificacao", QStringLiteral("Notificação do Sync"), 185, 10));
  optionWidgets_.bind(option::SincVendas, checkBox(page, "chkSincVendas",
                                                   QStringLiteral("Sincronizar Vendas"), 25, 41));
  optionWidgets_.bind(option::SincNFe,
                      checkBox(page, "chkSincNFe", QStringLiteral("Sincronizar NFe"), 185, 46));
  optionWidgets_.bind(option::VendasApp,
                      checkBox(page, "chkVendasApp", QStringLiteral("Vendas APP"), 25, 75));
  optionWidgets_.bind(option::PagareReceber, checkBox(page, "chkPagareReceber",
                                                      QStringLiteral("Pagar e Receber"), 185, 75));

  auto *estoque =
      place(new QGroupBox(QStringLiteral("Estoque"), page), "GroupBox1", 20, 109, 150, 48);
  optionWidgets_.bind(option::Estoque_UND,
                      checkBox(estoque, "chkEstoqueUn", QStringLiteral("UND"), 10, 20, 60));
  optionWidgets_.bind(option::Estoque_GERAL,
                      checkBox(estoque, "chkEstoqueGeral", QStringLiteral("Geral"), 80, 20, 60));
  // Shown and never used: no option behind it.
  checkBox(page, "chkQualidade", QStringLiteral("Qualidade"), 185, 109);

  lb_api = label(page, "lb_api", QStringLiteral("Api envio Jason"), 21, 165);
  lb_api->hide();
  edt_api = optionWidgets_.bind(option::api, edit(page, "edt_api", 21, 188));
  edt_api->setToolTip(QStringLiteral("Caminho da Api Jason"));
  edt_api->hide();

  label(page, "lb_email", QStringLiteral("Email vinculado a empresa"), 21, 215);
  pnEmail = optionWidgets_.bind(option::email, edit(page, "pnEmail", 21, 236));
  pnEmail->setToolTip(QStringLiteral("Email"));

  auto *GroupBox2 = place(new QGroupBox(QStringLiteral("Sincronizar Automático"), page),
                          "GroupBox2", 20, 276, 313, 70);
  label(GroupBox2, "Label1", QStringLiteral("A CADA"), 14, 33, 46);
  editMinutos = optionWidgets_.bind(option::tempo, edit(GroupBox2, "editMinutos", 62, 29, 42));
  editMinutos->setAlignment(Qt::AlignCenter);
  // Typing stops at three digits; a longer value from the settings file is still shown whole.
  editMinutos->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), editMinutos));
  editMinutos->setEnabled(false);
  label(GroupBox2, "Label2", QStringLiteral("MINUTOS"), 110, 33, 60);

  // One place for both, "DESLIGAR" above "LIGAR".
  btn_ligar =
      place(new QPushButton(QStringLiteral("LIGAR"), GroupBox2), "btn_ligar", 190, 24, 110, 34);
  btnDesligar = place(new QPushButton(QStringLiteral("DESLIGAR"), GroupBox2), "btnDesligar", 190,
                      24, 110, 34);
  for (QPushButton *button : {btn_ligar, btnDesligar}) {
    button->setFont(segoeUi(12, true));
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
  }
}

// The memo starts empty: buildControls() fills it through showDocument(), and shownDocument()
// reads it back with whatever was typed since.
void TForm1::createJsonTab(QWidget *page) {
  Memo1 = new QPlainTextEdit(page);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(QStringLiteral("JSON"));
  // With the bar always there, the text keeps its width when the document outgrows the page.
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto *fill = new QVBoxLayout(page);
  fill->setContentsMargins(6, 6, 6, 6);
  fill->addWidget(Memo1);
}

void TForm1::createEmpresaTab(QWidget *page) {
  auto *dados =
      place(new QGroupBox(QStringLiteral("Dados da Empresa"), page), "GroupBox3", 8, 6, 333, 214);
  const struct {
    QLineEdit **field;
    const char *name;
    QString caption;
    int left, top, width, maxLength;
  } fields[] = {
      {&DBEdit_fantasia, "DBEdit_fantasia", QStringLiteral("Nome Fantasia"), 10, 20, 312, 50},
      {&DBEdit_razao, "DBEdit_razao", QStringLiteral("Razão Social"), 10, 66, 312, 50},
      {&DBEdit_cnpj, "DBEdit_cnpj", QStringLiteral("CNPJ"), 10, 112, 150, 0},
      {&DBEdit_responsavel, "DBEdit_responsavel", QStringLiteral("Responsável pela Empresa"), 168,
       112, 154, 50},
      {&DBEdit_email, "DBEdit_email", QStringLiteral("Email"), 10, 158, 312, 100},
  };
  for (const auto &f : fields) {
    label(dados, "", f.caption, f.left, f.top, f.width);
    *f.field = edit(dados, f.name, f.left, f.top + 18, f.width);
    if (f.maxLength > 0)
      (*f.field)->setMaxLength(f.maxLength);
  }
  for (QLineEdit *lower : {DBEdit_cnpj, DBEdit_email})
    lower->setValidator(new LowerCaseValidator(lower));

  Label4 = label(page, "Label4", QStringLiteral("Api Cadastro"), 16, 228);
  Label4->hide();
  edt_api2 = optionWidgets_.bind(option::api2, edit(page, "edt_api2", 16, 246, 325));
  edt_api2->setToolTip(QStringLiteral("Caminho Api de Cadastro"));
  edt_api2->hide();

  editSenha = edit(page, "editSenha", 16, 282, 150);
  editSenha->setEchoMode(QLineEdit::Password);
  connect(editSenha, &QLineEdit::textChanged, this, &TForm1::editSenhaChange);

  cxButton_enviar_empresa = place(new QPushButton(QStringLiteral("Enviar dados da Empresa"), page),
                                  "cxButton_enviar_empresa", 16, 318, 325, 38);
  cxButton_enviar_empresa->setFont(segoeUi(12, true));
  cxButton_enviar_empresa->setCursor(Qt::PointingHandCursor);
  cxButton_enviar_empresa->setEnabled(false);
}

} // namespace pontelo

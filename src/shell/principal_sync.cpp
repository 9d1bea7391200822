#include "shell/Principal.h"

#include "common/error.h"
#include "common/message_timer.h"
#include "mirror/le_dados.h"
#include "registration/company_registration.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pontelo {

void TForm1::handle(const std::function<void()> &handler) {
  try {
    handler();
  } catch (...) {
    dialogs_.showMessage(caughtMessage());
  }
}

void TForm1::cxBtn_syncClick() {
  handle([this] { agent_->cycle().runManual(); });
}

void TForm1::TimeGoTimer() {
  handle([this] { agent_->cycle().runTimed(); });
}

void TForm1::Label3Click() {
  handle([this] { agent_->cycle().resend(); });
}

void TForm1::btn_ligarClick() {
  handle([this] { agent_->cycle().switchOn(); });
}

void TForm1::btnDesligarClick() {
  handle([this] { agent_->cycle().switchOff(); });
}

void TForm1::cxButton_enviar_empresaClick() {
  handle([this] {
    // Taken from the fields as they stand, so edits made since showCompany() filled them are
    // included.
    const Company company{.fantasia = DBEdit_fantasia->text(),
                          .razao = DBEdit_razao->text(),
                          .cnpj = DBEdit_cnpj->text(),
                          .responsavel = DBEdit_responsavel->text(),
                          .email = DBEdit_email->text()};
    CompanyRegistration(company, options()[option::api2], agent_->poster(), agent_->log(),
                        environment_.clock, passwords().senhaPainel)
        .cxButton_enviar_empresaClick();
  });
}

void TForm1::localDatabaseReopened() {
  try {
    openEmpresa();
  } catch (const Error &error) {
    agent_->log().append(error.message());
  }
  // Runs after a logged failure too, as only the opening is inside the try.
  showEmpresa();
  qryEmpresa_->close(); // the cycle that reopened the database closes it when it ends
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  // The release of any mouse button counts, and the event still goes on to the label.
  if (watched == Label3 && event->type() == QEvent::MouseButtonRelease)
    Label3Click();
  return QWidget::eventFilter(watched, event);
}

} // namespace pontelo

// The window's controls built when it first shows, and what it shows besides the options: kept
// until then, shown in the controls from then on.
#include "shell/Principal.h"

#include "shell/log_memo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pontelo {

void TForm1::setVisible(bool visible) {
  if (visible)
    buildControls();
  QWidget::setVisible(visible);
}

void TForm1::buildControls() {
  if (!pending_)
    return;
  createControls();
  connectOptions();
  const PendingContents kept = std::move(*pending_);
  pending_.reset();
  showVersion(kept.version);
  if (kept.ligarShown)
    showSwitchedOff();
  if (kept.desligarShown)
    showSwitchedOn();
  showCompany(kept.company);
  showDocument(kept.document);
  for (const QString &line : kept.log)
    appendToLog(line);
}

void TForm1::showVersion(const QString &version) {
  if (pending_)
    pending_->version = version;
  else
    Labversao->setText(version);
}

void TForm1::showSwitchedOff() {
  if (pending_)
    pending_->ligarShown = true;
  else
    btn_ligar->show();
}

void TForm1::showSwitchedOn() {
  if (pending_)
    pending_->desligarShown = true;
  else
    btnDesligar->show();
}

// The data-bound fields of tab "Empresa".
void TForm1::showCompany(const Company &company) {
  if (pending_) {
    pending_->company = company;
    return;
  }
  DBEdit_fantasia->setText(company.fantasia);
  DBEdit_razao->setText(company.razao);
  DBEdit_cnpj->setText(company.cnpj);
  DBEdit_responsavel->setText(company.responsavel);
  DBEdit_email->setText(company.email);
}

void TForm1::showDocument(const QString &document) {
  if (pending_)
    pending_->document = document;
  else
    Memo1->setPlainText(document);
}

// What a person may have edited since.
QString TForm1::shownDocument() const {
  return pending_ ? pending_->document : Memo1->toPlainText();
}

void TForm1::appendToLog(const QString &line) {
  if (pending_)
    pending_->appendLog(line);
  else
    Memo_log->appendLine(line);
}

} // namespace pontelo

/*
 * Builds the whole page as one string and hands it back as UTF-8 bytes, with one section for each
 * company in the list's order and company texts escaped on their way into the markup.
 */
#include "listing_page.h"

namespace pontelo::service {
namespace {

QString html(const QString &text) {
  return text.toHtmlEscaped();
}

// An invalid time gives a dash, so the sentence around it never has a gap.
QString when(const QDateTime &at) {
  return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("—");
}

QString companySection(const Company &c) {
  QString out = QStringLiteral("<section>\n<h2>%1</h2>\n").arg(html(c.email));
  if (c.registered) {
    const Registration &r = c.registration;
    // One call to arg fills the five places in a single pass, so a "%1" inside a company's name
    // stays plain text.
    out += QStringLiteral("<p>Cadastro em %1: %2 (%3), CNPJ %4, responsável %5</p>\n")
               .arg(when(r.receivedAt), html(r.fantasia), html(r.razaoSocial), html(r.cnpj),
                    html(r.proprietario));
  } else {
    out += QStringLiteral("<p>Sem cadastro.</p>\n");
  }
  if (c.lastDocument.isEmpty()) {
    out += QStringLiteral("<p>Nenhum documento recebido.</p>\n");
  } else {
    // The pre element keeps the document's line breaks and spacing as received.
    out += QStringLiteral("<p>Último documento em %1:</p>\n<pre>%2</pre>\n")
               .arg(when(c.documentReceivedAt), html(QString::fromUtf8(c.lastDocument)));
  }
  return out + QStringLiteral("</section>\n");
}

} // namespace

QByteArray listingPage(const QList<Company> &companies) {
  QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n"
                               "<meta charset=\"utf-8\">\n<title>Painel - empresas</title>\n"
                               "</head>\n<body>\n<h1>Empresas</h1>\n");
  if (companies.isEmpty())
    out += QStringLiteral("<p>Nenhuma empresa ainda.</p>\n");
  for (const Company &c : companies)
    out += companySection(c);
  out += QStringLiteral("</body>\n</html>\n");
  return out.toUtf8();
}

} // namespace pontelo::service

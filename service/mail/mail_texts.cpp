/*
 * Words the four mails to a shop's owner, in Portuguese. Each public function builds a subject and
 * plain-text paragraphs and hands them to composed, which makes the text and the HTML side by side
 * and adds the footer's links. Names, addresses and links are passed in unescaped, since composed
 * escapes the subject and the paragraphs itself. Times print in the zone they carry, so the caller
 * converts them first.
 */
#include "mail_texts.h"

#include "html_text.h"
#include "money_text.h"

#include <QStringList>

namespace pontelo::service {
namespace {

QString when(const QDateTime &at) {
  return at.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
}

// Escapes double quotes too, so the result also fits inside the quoted href that link writes.
QString escaped(const QString &text) {
  return text.toHtmlEscaped();
}

QString link(const QString &url, const QString &text) {
  // Both values go into one arg call: with two calls, a %2F in the URL would be taken for the
  // marker %2 and filled with the link's text.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(url), escaped(text));
}

// The paragraphs of a mail, as text and as HTML, then the footer's links.
MailContent composed(const QString &subject, const QStringList &paragraphs,
                     const MailFooter &footer, const QString &htmlBody = {}) {
  QString text;
  QString html = QStringLiteral("<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                                "<title>%1</title></head><body>")
                     .arg(escaped(subject));
  for (const QString &paragraph : paragraphs) {
    text += paragraph + QStringLiteral("\n\n");
    html += QStringLiteral("<p>%1</p>").arg(escaped(paragraph));
  }
  // Added unescaped, so it must already be HTML; the text part is derived from the same string,
  // which keeps the two in step.
  if (!htmlBody.isEmpty()) {
    text += htmlText(htmlBody) + QStringLiteral("\n\n");
    html += htmlBody;
  }
  text += QStringLiteral("Painel: %1\n").arg(footer.page);
  html += QStringLiteral("<p>%1</p>").arg(link(footer.page, QStringLiteral("Abrir o painel")));
  if (!footer.unsubscribe.isEmpty()) {
    text +=
        QStringLiteral("Para não receber mais este tipo de e-mail: %1\n").arg(footer.unsubscribe);
    html +=
        QStringLiteral("<p>%1</p>")
            .arg(link(footer.unsubscribe, QStringLiteral("Não receber mais este tipo de e-mail")));
  }
  return {subject, text, html + QStringLiteral("</body></html>")};
}

// A missing value shows as a dash, so that it is not taken for zero.
QString figure(const std::optional<double> &value) {
  return value ? moneyText(*value) : QStringLiteral("—");
}

} // namespace

MailContent silenceMail(const QString &shop, const QDateTime &lastPost,
                        const std::optional<Headline> &lastFigures, const MailFooter &footer) {
  QStringList paragraphs{
      QStringLiteral("O programa da loja %1 não envia dados desde %2, no horário em que "
                     "costuma enviar.")
          .arg(shop, when(lastPost))};
  // Without a headline the whole sentence is left out; a headline lacking one of the two figures
  // still shows the other.
  if (lastFigures)
    paragraphs.append(QStringLiteral("Últimos números recebidos: vendas hoje %1, lucro hoje %2.")
                          .arg(figure(lastFigures->daySales), figure(lastFigures->dayProfit)));
  paragraphs.append(QStringLiteral(
      "Confira na loja: se o computador do caixa está ligado, se o programa está aberto e "
      "sincronizando (o ícone perto do relógio), e se a internet da loja funciona."));
  return composed(QStringLiteral("%1: o programa da loja parou de enviar dados").arg(shop),
                  paragraphs, footer);
}

MailContent returnMail(const QString &shop, const QDateTime &lastPost, const QDateTime &back,
                       const MailFooter &footer) {
  return composed(QStringLiteral("%1: voltou").arg(shop),
                  {QStringLiteral("O programa da loja %1 voltou a enviar dados em %2; o envio "
                                  "anterior foi em %3.")
                       .arg(shop, when(back), when(lastPost))},
                  footer);
}

// Charts are cut before composed sees the cards, so neither the text nor the HTML carries them.
MailContent summaryMail(const QString &shop, const QDate &day, const QString &dayFigures,
                        const MailFooter &footer) {
  const QString date = day.toString(QStringLiteral("dd/MM/yyyy"));
  return composed(
      QStringLiteral("%1: resumo do dia %2").arg(shop, date),
      {QStringLiteral("Resumo do dia %1 da loja %2, com os números do painel.").arg(date, shop)},
      footer, withoutCharts(dayFigures));
}

// The parameter link hides the helper of that name here. The URL goes into a paragraph as plain
// text, because markup there would be escaped and shown to the reader. The 24 hours in the wording
// must match kConfirmationSeconds.
MailContent confirmationMail(const QString &shop, const QString &address, const QString &link,
                             const QString &page) {
  return composed(
      QStringLiteral("%1: confirme o endereço dos avisos").arg(shop),
      {QStringLiteral("Pediram no painel da loja %1 que os avisos por e-mail venham para %2.")
           .arg(shop, address),
       QStringLiteral("Para confirmar, abra este link nas próximas 24 horas: %1").arg(link),
       QStringLiteral("Se não foi você, ignore este e-mail: nada muda sem a confirmação.")},
      {page, QString()});
}

} // namespace pontelo::service

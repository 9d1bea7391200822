/*
 * Draws the owner's e-mail settings as a section of the company page, and the separate page that a
 * link in a mail opens. mailSection joins the helpers' controls into one form showing the stored
 * choices, and compares the given time with the limit of a pending address. mailLinkPage uses none
 * of those settings, only its three texts.
 */
#include "mail_section.h"

#include "page_frame.h"
#include "page_parts.h"

namespace pontelo::service {
namespace {

// name is also the id that the label points to, so it must be unique on the page. A browser posts
// 1 for a checked box and leaves an unchecked one out.
QString checkbox(const char *name, const QString &label, bool checked) {
  return QStringLiteral("<p><input type=\"checkbox\" id=\"%1\" name=\"%1\" value=\"1\"%2> "
                        "<label for=\"%1\">%3</label></p>\n")
      .arg(QLatin1String(name), checked ? QStringLiteral(" checked") : QString(), html(label));
}

// An empty optional equals no hour, so only the first option, with its empty value, is selected.
// With 7 chosen, the option of value 7 is selected and reads "07:00".
QString hourChoice(const std::optional<int> &chosen) {
  QString options = QStringLiteral("<option value=\"\"%1>meia hora depois do horário de costume"
                                   "</option>")
                        .arg(chosen ? QString() : QStringLiteral(" selected"));
  for (int hour = 0; hour < 24; ++hour)
    options += QStringLiteral("<option value=\"%1\"%2>%3:00</option>")
                   .arg(hour)
                   .arg(chosen == hour ? QStringLiteral(" selected") : QString())
                   .arg(hour, 2, 10, QLatin1Char('0'));
  return QStringLiteral("<p><label for=\"hora\">Hora do resumo</label>\n"
                        "<select id=\"hora\" name=\"hora\">%1</select></p>\n")
      .arg(options);
}

} // namespace

QString mailSection(const QString &companyEmail, const MailSettings &settings,
                    const QDateTime &now) {
  const MailChoices &choices = settings.choices;
  const QString address = choices.address.isEmpty() ? companyEmail : choices.address;
  QString content =
      QStringLiteral("<form method=\"post\" action=\"/avisos\">\n") +
      checkbox("alerta",
               QStringLiteral("Avisar quando o programa da loja parar de enviar dados no horário "
                              "de costume"),
               choices.silenceAlert) +
      checkbox("resumo", QStringLiteral("Enviar o resumo do dia"), choices.daySummary) +
      hourChoice(choices.summaryHour) +
      QStringLiteral("<p><label for=\"endereco\">Enviar para</label>\n"
                     "<input id=\"endereco\" name=\"endereco\" type=\"email\" value=\"%1\" "
                     "maxlength=\"254\"></p>\n")
          .arg(html(address));
  // The address field keeps showing the address in use; the pending one appears only in this note,
  // until its limit. pageSettings repeats the time test, so change both together.
  if (!settings.pendingAddress.isEmpty() && settings.pendingUntil.isValid() &&
      now < settings.pendingUntil)
    content += QStringLiteral("<p id=\"pendente\">Esperando a confirmação de %1: abra o link "
                              "enviado para esse endereço. Até lá os e-mails vão para %2.</p>\n")
                   .arg(html(settings.pendingAddress), html(address));
  content += QStringLiteral("<button type=\"submit\">Salvar avisos</button>\n</form>\n");
  return section(QStringLiteral("Avisos por e-mail"),
                 QStringLiteral("O que o painel envia por e-mail ao dono da loja."), content, true);
}

QByteArray mailLinkPage(const QString &message, const QString &action, const QString &button) {
  QString body = QStringLiteral("<main>\n<h1>Avisos por e-mail</h1>\n<p role=\"status\">%1</p>\n")
                     .arg(html(message));
  // The hidden field is the pair RFC 8058 defines for one-click unsubscribing, so the button posts
  // the same pair as a mail client. Without an action, only the message and the link remain.
  if (!action.isEmpty())
    body += QStringLiteral("<form method=\"post\" action=\"%1\"><input type=\"hidden\" "
                           "name=\"List-Unsubscribe\" value=\"One-Click\"><button "
                           "type=\"submit\">%2</button></form>\n")
                .arg(html(action), html(button));
  return pageFrame(QStringLiteral("Painel - avisos por e-mail"),
                   body + QStringLiteral("<p><a href=\"/\">Abrir o painel</a></p>\n</main>\n"));
}

} // namespace pontelo::service

/*
 * Answers the form where an owner chooses which mails to get, and the confirmation and unsubscribe
 * links that mails carry. The form acts for the session's company, while a link names its own
 * company and is read by MailLinks together with the current time. Another address takes two
 * requests: onChoices passes it to askAddress, which records it and queues a mail to it, and
 * onConfirmation then puts it in use. Until that second request the stored choices keep the
 * earlier address.
 */
#include "mail_routes.h"

#include "company_history.h"
#include "email_address.h"
#include "login_pages.h"
#include "mail_section.h"
#include "mail_texts.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// Compared with QString::size(), so it counts UTF-16 units and not bytes; 254 passes and 255 is
// refused.
constexpr qsizetype kLongestAddress = 254;

HttpResponse page(int status, const QByteArray &html) {
  HttpResponse response = HttpResponse::html(html);
  response.status = status;
  return response;
}

HttpResponse linkRefused() {
  return page(400, mailLinkPage(QStringLiteral("Link inválido ou vencido. Abra o painel para "
                                               "mudar os avisos por e-mail.")));
}

} // namespace

HttpResponse MailRoutes::onChoices(const HttpRequest &request, const std::string &sessionToken) {
  const std::optional<Session> session = sessions_.find(QString::fromStdString(sessionToken));
  if (!session || session->mustChangePassword)
    return page(401, loginPage(QStringLiteral("Entre de novo.")));
  const FormBody &form = request.form;
  const QString hour = form.text("hora");
  bool number = false;
  const int chosenHour = hour.toInt(&number);
  const QString address = form.text("endereco").trimmed();
  // An empty hour is valid and is saved as no hour, while "24" is out of range and "7h" fails
  // toInt, so both get the 400. The check comes before the store_ calls, so a refused form changes
  // none of the choices.
  if ((!hour.isEmpty() && (!number || chosenHour < 0 || chosenHour > 23)) ||
      address.size() > kLongestAddress || hasControlCharacters(address) ||
      (!address.isEmpty() && !isEmailAddress(address)))
    return page(400, mailLinkPage(QStringLiteral("Hora ou endereço inválido; volte ao painel e "
                                                 "confira o que digitou.")));
  const QDateTime now = clock_.now();
  const MailSettings settings = store_.mailSettings(session->email);
  // The address is carried over from the stored settings, not taken from the form, so the switches
  // and the hour apply at once while a new address still waits for its link.
  MailChoices choices{form.text("alerta") == u"1", form.text("resumo") == u"1",
                      hour.isEmpty() ? std::nullopt : std::optional<int>(chosenHour),
                      settings.choices.address};
  const QString current = choices.address.isEmpty() ? session->email : choices.address;
  if (address.isEmpty() || address.compare(session->email, Qt::CaseInsensitive) == 0)
    choices.address.clear();
  store_.saveMailChoices(session->email, choices);
  // With account a@x and b@x stored, typing b@x asks nothing, typing A@X only clears the stored
  // address, and typing c@x keeps b@x and sends a confirmation to c@x.
  if (!address.isEmpty() && address.compare(current, Qt::CaseInsensitive) != 0 &&
      address.compare(session->email, Qt::CaseInsensitive) != 0)
    askAddress(session->email, address, now);
  return HttpResponse::redirect("/");
}

// Another address takes the mails only once the link sent to it is opened.
void MailRoutes::askAddress(const QString &email, const QString &address, const QDateTime &now) {
  const QDateTime until = now.addSecs(MailLinks::kConfirmationSeconds);
  // The last argument is the expiry that a confirmation asked for ten minutes ago would have; the
  // store gets it to judge whether the previous request is too recent.
  if (!store_.askMailAddress(email, address, until, until.addSecs(-kConfirmationSpacingSeconds))) {
    spdlog::warn("avisos de {}: confirmação pedida de novo cedo demais; nada enviado",
                 email.toStdString());
    return;
  }
  const MailLinks &links = writer_.links();
  store_.queueMail(
      email,
      writer_.write(address,
                    confirmationMail(shopName(store_, email), address,
                                     links.confirmation(email, address, now), links.page()),
                    {links.page(), QString()}, now),
      now);
}

HttpResponse MailRoutes::onConfirmation(const HttpRequest &request) {
  const QDateTime now = clock_.now();
  const std::optional<MailLinks::Confirmation> link =
      writer_.links().readConfirmation(request.query, now);
  // A readable link is not enough, as the store must also accept the address; both failures give
  // the same answer.
  if (!link || !store_.confirmMailAddress(link->email, link->address, now))
    return linkRefused();
  return page(200, mailLinkPage(QStringLiteral("Endereço confirmado: os avisos por e-mail vão "
                                               "para %1.")
                                    .arg(link->address)));
}

// Opening the link only shows a button and changes nothing, so a program that merely fetches the
// address unsubscribes nobody; the change is made in onUnsubscribe.
HttpResponse MailRoutes::onUnsubscribePage(const HttpRequest &request) {
  if (!writer_.links().readUnsubscribe(request.query, clock_.now()))
    return linkRefused();
  return page(200, mailLinkPage(QStringLiteral("Deixar de receber este tipo de e-mail?"),
                                QString::fromStdString(request.target),
                                QStringLiteral("Não receber mais")));
}

HttpResponse MailRoutes::onUnsubscribe(const HttpRequest &request) {
  const std::optional<MailLinks::Unsubscribe> link =
      writer_.links().readUnsubscribe(request.query, clock_.now());
  if (!link)
    return linkRefused();
  // Only the kind of mail named in the link is turned off.
  store_.unsubscribe(link->email, link->kind);
  return page(200, mailLinkPage(QStringLiteral("Pronto: este tipo de e-mail não será mais "
                                               "enviado. Volte a ligá-lo no painel quando "
                                               "quiser.")));
}

} // namespace pontelo::service

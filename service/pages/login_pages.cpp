/*
 * Builds the sign-in form and the form for a new password as complete pages inside pageFrame. Both
 * place an optional error line from messageLine in a fixed template; nothing is kept between
 * calls. The message and the e-mail are escaped before they go in.
 */
#include "login_pages.h"

#include "page_frame.h"

namespace pontelo::service {
namespace {

// An empty message gives an empty string, so its placeholder vanishes and no empty alert is left
// in the form.
QString messageLine(const QString &message) {
  return message.isEmpty() ? QString()
                           : QStringLiteral("<p class=\"erro\" role=\"alert\">%1</p>\n")
                                 .arg(message.toHtmlEscaped());
}

} // namespace

QByteArray loginPage(const QString &message) {
  return pageFrame(
      QStringLiteral("Painel - entrar"),
      QStringLiteral("<main>\n<form class=\"entrada\" method=\"post\" action=\"/entrar\">\n"
                     "<h1>Painel da empresa</h1>\n%1"
                     "<label for=\"email\">E-mail da empresa</label>\n"
                     "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" "
                     "required>\n"
                     "<label for=\"senha\">Senha do painel</label>\n"
                     "<input id=\"senha\" name=\"senha\" type=\"password\" "
                     "autocomplete=\"current-password\" required>\n"
                     "<button type=\"submit\">Entrar</button>\n</form>\n</main>\n")
          .arg(messageLine(message)));
}

QByteArray newPasswordPage(const QString &email, bool claimCode, const QString &rule,
                           const QString &message) {
  const QString why =
      claimCode ? QStringLiteral("O código de acesso que o operador do painel lhe deu vale só para "
                                 "este primeiro acesso; escreva-o de novo e escolha uma senha só "
                                 "sua para %1 (%2).")
                : QStringLiteral("A senha recebida no cadastro é a mesma em toda instalação do "
                                 "programa; escolha uma só sua para %1 (%2).");
  // The label differs, but the field is named atual in both cases, so the form posts the same
  // names.
  const QString replaced =
      claimCode ? QStringLiteral("Código de acesso") : QStringLiteral("Senha atual");
  // why has placeholders of its own and is filled first; its result then goes in with the other
  // texts in one arg() call. Inserted text is not searched again, so an e-mail containing "%2"
  // stays as typed. minlength is fixed here while rule comes from the caller, so keep them in
  // step. Signing out is a separate form, so the required fields do not block it.
  return pageFrame(
      QStringLiteral("Painel - nova senha"),
      QStringLiteral("<main>\n<form class=\"entrada\" method=\"post\" action=\"/senha\">\n"
                     "<h1>Escolha uma nova senha</h1>\n"
                     "<p>%1</p>\n%2"
                     "<label for=\"atual\">%3</label>\n"
                     "<input id=\"atual\" name=\"atual\" type=\"password\" "
                     "autocomplete=\"current-password\" required>\n"
                     "<label for=\"nova\">Nova senha</label>\n"
                     "<input id=\"nova\" name=\"nova\" type=\"password\" "
                     "autocomplete=\"new-password\" minlength=\"8\" required>\n"
                     "<label for=\"confirmacao\">Nova senha, de novo</label>\n"
                     "<input id=\"confirmacao\" name=\"confirmacao\" type=\"password\" "
                     "autocomplete=\"new-password\" minlength=\"8\" required>\n"
                     "<button type=\"submit\">Trocar a senha</button>\n</form>\n"
                     "<form method=\"post\" action=\"/sair\" class=\"entrada\">"
                     "<button type=\"submit\">Sair</button></form>\n</main>\n")
          .arg(why.arg(email.toHtmlEscaped(), rule), messageLine(message), replaced));
}

} // namespace pontelo::service

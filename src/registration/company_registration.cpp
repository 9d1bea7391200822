/*
 * Posts the company's data as a form and turns the service's answer into lines in the log pane.
 * The click handler calls the posting method, which returns true or false, and picks the messages
 * from that. The poster, log and clock are held by reference, so they must outlive the object.
 */
#include "registration/company_registration.h"

#include "common/error.h"

namespace pontelo {

CompanyRegistration::CompanyRegistration(Company company, QString address, FormPoster &poster,
                                         LogPane &log, const Clock &clock, QString senhaPainel)
    : company_(std::move(company)), address_(std::move(address)), poster_(poster), log_(log),
      clock_(clock), senhaPainel_(std::move(senhaPainel)) {}

bool CompanyRegistration::insere_empresa() {
  const QString failure = QStringLiteral("Falha ao cadastrar a empresa - ");
  try {
    // The CNPJ and e-mail fields show their text in lower case, and that is what is sent.
    const FormFields fields{
        {QStringLiteral("CNPJ"), company_.cnpj.toLower()},
        {QStringLiteral("razao_social"), company_.razao},
        {QStringLiteral("fantasia"), company_.fantasia},
        {QStringLiteral("proprietario"), company_.responsavel},
        {QStringLiteral("email"), company_.email.toLower()},
        {QStringLiteral("pass"), senhaPainel_},
    };
    // The comparison is exact: an empty answer or any other text counts as a refusal, and logs
    // nothing here.
    return poster_.post(address_, fields) == u"1";
  } catch (const Error &e) {
    logFailure(log_, clock_, failure, e.message());
  } catch (const std::exception &e) {
    logFailure(log_, clock_, failure, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

void CompanyRegistration::cxButton_enviar_empresaClick() {
  if (insere_empresa()) {
    log_.append(QStringLiteral("Empresa cadastrada com sucesso."));
    log_.append(QStringLiteral("A senha padrão é ") + senhaPainel_ + u'.');
    logEvent(log_, clock_, QStringLiteral("O admin poderá alterar no painel web."));
  } else {
    // After an exception this line follows the failure already logged, so the user sees both the
    // reason and the outcome.
    logEvent(log_, clock_, QStringLiteral("Empresa não pode ser cadastrada."));
  }
}

} // namespace pontelo

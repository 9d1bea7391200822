#include "registration/company_registration.h"

#include "common/error.h"

namespace pontelo {

CompanyRegistration::CompanyRegistration(const Controls &controls, FormPoster &poster, LogPane &log,
                                         const Clock &clock, QString senhaPainel)
    : controls_(controls), poster_(poster), log_(log), clock_(clock),
      senhaPainel_(std::move(senhaPainel)) {}

bool CompanyRegistration::insere_empresa() {
  const QString failure = QStringLiteral("Falha ao cadastrar a empresa - ");
  try {
    // The CNPJ and e-mail fields show their text in lower case, and that is what is sent.
    const FormFields fields{
        {QStringLiteral("CNPJ"), controls_.text(Control::DBEdit_cnpj).toLower()},
        {QStringLiteral("razao_social"), controls_.text(Control::DBEdit_razao)},
        {QStringLiteral("fantasia"), controls_.text(Control::DBEdit_fantasia)},
        {QStringLiteral("proprietario"), controls_.text(Control::DBEdit_responsavel)},
        {QStringLiteral("email"), controls_.text(Control::DBEdit_email).toLower()},
        {QStringLiteral("pass"), senhaPainel_},
    };
    return poster_.post(controls_.text(Control::edt_api2), fields) == u"1";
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
    logEvent(log_, clock_, QStringLiteral("Empresa não pode ser cadastrada."));
  }
}

} // namespace pontelo

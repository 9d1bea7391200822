#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "post/form_post.h"

namespace pontelo {

// The company as tab "Empresa" shows it.
struct Company {
  QString fantasia;
  QString razao;
  QString cnpj;
  QString responsavel;
  QString email;
};

// Registers the company with the dashboard service at the registration address (option "api2"),
// with the initial web-panel password of the settings.
class CompanyRegistration final {
public:
  CompanyRegistration(Company company, QString address, FormPoster &poster, LogPane &log,
                      const Clock &clock, QString senhaPainel);

  // True exactly when the service answered "1"; a failure to get an answer is logged here.
  bool insere_empresa();
  // Posts and tells the user the outcome in the log pane; nothing is kept, so each click posts.
  void cxButton_enviar_empresaClick();

private:
  const Company company_;
  const QString address_;
  FormPoster &poster_;
  LogPane &log_;
  const Clock &clock_;
  QString senhaPainel_;
};

} // namespace pontelo

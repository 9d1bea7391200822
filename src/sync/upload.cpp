#include "sync/upload.h"

#include "common/error.h"

namespace pontelo {

bool insere_dados(const QString &document, const Options &options, FormPoster &poster, LogPane &log,
                  const Clock &clock) {
  const QString failure = QStringLiteral("Falha ao atualizar JSON - ");
  try {
    // The service files a document under its e-mail: without one it lands where no page shows it,
    // and the service would still answer that it took it.
    const QString email = options[option::email];
    if (email.trimmed().isEmpty())
      throw Error(QStringLiteral("O e-mail da empresa está vazio: preencha a chave \"email\" do "
                                 "app.ini (\"Email vinculado a empresa\")."));
    const FormFields fields{{QStringLiteral("email"), email}, {QStringLiteral("json"), document}};
    return poster.post(options[option::api], fields) == u"1";
  } catch (const Error &e) {
    logFailure(log, clock, failure, e.message());
  } catch (const std::exception &e) {
    logFailure(log, clock, failure, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

} // namespace pontelo

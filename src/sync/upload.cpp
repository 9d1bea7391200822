#include "sync/upload.h"

#include "common/error.h"

namespace pontelo {

bool insere_dados(const QString &document, const Controls &controls, FormPoster &poster,
                  LogPane &log, const Clock &clock) {
  const QString failure = QStringLiteral("Falha ao atualizar JSON - ");
  try {
    const FormFields fields{{QStringLiteral("email"), controls.text(Control::pnEmail)},
                            {QStringLiteral("json"), document}};
    return poster.post(controls.text(Control::edt_api), fields) == u"1";
  } catch (const Error &e) {
    logFailure(log, clock, failure, e.message());
  } catch (const std::exception &e) {
    logFailure(log, clock, failure, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

} // namespace pontelo

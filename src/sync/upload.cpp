#include "sync/upload.h"

#include "common/error.h"
#include "sync/failure_cause.h"

namespace pontelo {

bool insere_dados(const QString &document, const Options &options, FormPoster &poster, LogPane &log,
                  const Clock &clock, QString *cause) {
  const QString failure = QStringLiteral("Falha ao atualizar JSON - ");
  PostedTo post{.address = options[option::api],
                .setting = QStringLiteral("api"),
                .email = options[option::email],
                .keyAcceptedBy = {}};
  QString why;
  bool accepted = false;
  try {
    // The service files a document under its e-mail: without one it lands where no page shows it,
    // and the service would still answer that it took it.
    if (post.email.trimmed().isEmpty())
      throw Error(QStringLiteral("O e-mail da empresa está vazio: preencha a chave \"email\" do "
                                 "app.ini (\"Email vinculado a empresa\")."));
    const FormFields fields{{QStringLiteral("email"), post.email},
                            {QStringLiteral("json"), document}};
    const FormAnswer answer = poster.send(post.address, fields);
    accepted = answer.body == u"1";
    post.keyAcceptedBy = answer.keyAcceptedBy;
    if (!accepted && !answer.reason.isEmpty())
      why = refusalCause(answer.reason, post);
  } catch (const RefusedStatus &e) {
    logFailure(log, clock, failure, e.message());
    why =
        e.reason().isEmpty() ? unreachableCause(post, e.message()) : refusalCause(e.reason(), post);
  } catch (const std::exception &) {
    const QString message = caughtMessage();
    logFailure(log, clock, failure, message);
    // An empty e-mail is its own cause: its message names the key to fill.
    why = post.email.trimmed().isEmpty() ? message : unreachableCause(post, message);
  }
  if (cause)
    *cause = why;
  return accepted;
}

} // namespace pontelo

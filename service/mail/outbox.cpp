/*
 * Works through the mail queue one message at a time: claims it, sends it, then records it as
 * sent, postponed or dropped. The loop and the send watch the same stopping flag. A send that the
 * flag cuts short throws SmtpError, so it is handled like any other failed send.
 */
#include "outbox.h"

#include <algorithm>
#include <spdlog/spdlog.h>

namespace pontelo::service {

qint64 Outbox::retryDelaySeconds(int attempts) {
  // 1 attempt gives 60 s and 6 give 1920 s; from 7 on, 3840 s is cut to 3600 s. The clamp keeps
  // the shift within 0 to 6.
  return std::min<qint64>(60LL << std::clamp(attempts - 1, 0, 6), 3600);
}

bool Outbox::sendDue(int most) {
  bool any = false;
  for (int sent = 0; sent < most && !stopping_; ++sent) {
    const QDateTime now = clock_.now();
    const std::optional<QueuedMail> mail = store_.claimMail(now, now.addSecs(-kStaleClaimSeconds));
    if (!mail)
      break;
    any = true;
    try {
      sendMail(server_, *mail, stopping_);
      store_.mailSent(mail->id, clock_.now());
      ++counts_.sent;
      spdlog::info("e-mail {} enviado para {}", mail->id, mail->recipient.toStdString());
    } catch (const SmtpError &e) {
      const QDateTime failed = clock_.now();
      // The age runs from the message's creation, however few attempts were made.
      if (mail->created.secsTo(failed) >= kGiveUpSeconds) {
        store_.mailDropped(mail->id);
        ++counts_.dropped;
        spdlog::error("e-mail {} para {} descartado após {} tentativas em um dia: {}. Confira "
                      "--smtp e o servidor de e-mail.",
                      mail->id, mail->recipient.toStdString(), mail->attempts,
                      e.message().toStdString());
      } else {
        store_.mailPostponed(mail->id, failed.addSecs(retryDelaySeconds(mail->attempts)));
        ++counts_.retried;
        spdlog::warn("e-mail {} para {} não enviado (tentativa {}): {}; nova tentativa mais tarde",
                     mail->id, mail->recipient.toStdString(), mail->attempts,
                     e.message().toStdString());
      }
    }
  }
  return any;
}

} // namespace pontelo::service

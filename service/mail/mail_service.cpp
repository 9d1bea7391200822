/*
 * Runs the mail loop on one thread, started last in the constructor and joined in the destructor.
 * Each turn waits in poll on the eventfd; a timeout leads to a check by the watch, then a round of
 * sending by the outbox. stopping_ is shared with the outbox, while the eventfd ends the wait.
 */
#include "mail_service.h"

#include "common/error.h"

#include <cstring>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pontelo::service {
namespace {

// Messages one tick sends at most, so that the watch keeps its pace behind a long queue.
constexpr int kSendsPerTick = 20;

} // namespace

MailService::MailService(CompanyStore &store, const SmtpServer &server, const MailLinks &links,
                         const Clock &clock, MailCounts &counts)
    : writer_(server.from, links), watch_(store, writer_, clock),
      outbox_(store, server, clock, counts, stopping_), stop_(eventfd(0, EFD_CLOEXEC)) {
  if (stop_ < 0)
    throw Error(QStringLiteral("Sem eventfd para a linha dos e-mails: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno))));
  thread_ = std::thread([this] { run(); });
}

MailService::~MailService() {
  // Set before the join, so that the outbox can see it during a send; the descriptor is closed
  // only once run no longer polls it.
  stopping_ = true;
  const std::uint64_t one = 1;
  if (write(stop_, &one, sizeof one) != sizeof one)
    spdlog::error("e-mails: a linha não recebeu o pedido de parar");
  thread_.join();
  close(stop_);
}

void MailService::run() {
  pollfd stop{stop_, POLLIN, 0};
  for (;;) {
    const int ready = poll(&stop, 1, kTickMilliseconds);
    if (ready > 0)
      return;
    if (ready < 0 && errno != EINTR) {
      spdlog::error("e-mails: a espera falhou: {}", strerror(errno));
      return;
    }
    // An exception leaving the thread would end the process; caught here, it costs one tick and
    // the next tries again.
    try {
      watch_.check();
      outbox_.sendDue(kSendsPerTick);
    } catch (const Error &e) {
      spdlog::error("e-mails: {}", e.message().toStdString());
    } catch (const std::exception &e) {
      spdlog::error("e-mails: {}", e.what());
    }
  }
}

} // namespace pontelo::service

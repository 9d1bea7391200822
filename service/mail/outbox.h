#pragma once

#include "common/clock.h"
#include "company_store.h"
#include "mail_counts.h"
#include "smtp_delivery.h"

namespace pontelo::service {

// Sends what waits in the store, one message at a time: each is claimed (and the claim committed)
// before it is sent and marked sent after the server's 250, so that of several processes on one
// store one sends it. A claim older than kStaleClaim (a process that died mid-send) is taken again,
// with the same Message-ID; a failed send waits longer each time, and after kGiveUp it is dropped
// with a log line.
class Outbox final {
public:
  static constexpr qint64 kStaleClaimSeconds = 10 * 60;
  static constexpr qint64 kGiveUpSeconds = 24 * 3600;

  // stopping: set when the service stops, which ends a send in flight.
  Outbox(CompanyStore &store, SmtpServer server, const Clock &clock, MailCounts &counts,
         const std::atomic<bool> &stopping)
      : store_(store), server_(std::move(server)), clock_(clock), counts_(counts),
        stopping_(stopping) {}

  // Sends the messages due now, at most `most`; false when none was due.
  bool sendDue(int most);
  // The wait before the next try after so many failed ones: 1 minute, doubling up to an hour.
  static qint64 retryDelaySeconds(int attempts);

private:
  CompanyStore &store_;
  SmtpServer server_;
  const Clock &clock_;
  MailCounts &counts_;
  const std::atomic<bool> &stopping_;
};

} // namespace pontelo::service

#pragma once

#include "mail_counts.h"
#include "mail_links.h"
#include "mail_watch.h"
#include "mail_writer.h"
#include "outbox.h"

#include <atomic>
#include <thread>

namespace pontelo::service {

// The owner's e-mails, on a thread of their own: every few seconds the watch queues what is due
// and the outbox sends what waits. Its waits are relative (poll), so a clock moved under the
// service (libfaketime in the tests) never makes one end at once or never.
class MailService final {
public:
  static constexpr int kTickMilliseconds = 2000;

  MailService(CompanyStore &store, const SmtpServer &server, const MailLinks &links,
              const Clock &clock, MailCounts &counts);
  // Stops the thread within about a second, a send in flight given up (the message waits for
  // the next start).
  ~MailService();
  MailService(const MailService &) = delete;
  MailService &operator=(const MailService &) = delete;

  const MailWriter &writer() const { return writer_; }

private:
  void run();

  std::atomic<bool> stopping_ = false;
  MailWriter writer_;
  MailWatch watch_;
  Outbox outbox_;
  int stop_ = -1; // an eventfd, written once to stop
  std::thread thread_;
};

} // namespace pontelo::service

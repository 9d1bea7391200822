#pragma once

#include "common/clock.h"
#include "company_history.h"
#include "company_store.h"
#include "mail_writer.h"
#include "shop_habits.h"

#include <QHash>

namespace pontelo::service {

// Decides, for every company whose owner asked for mail, whether one is due now, and queues it in
// the store with the company's new state, so that of several processes watching one store only
// one queues it. Used by one thread.
class MailWatch final {
public:
  MailWatch(CompanyStore &store, const MailWriter &writer, const Clock &clock)
      : store_(store), writer_(writer), clock_(clock) {}

  void check();

private:
  void checkCompany(const MailCompany &company);
  void checkSilence(const MailCompany &company, const QDateTime &now, const QDateTime &lastPost,
                    const ShopHabits &habits);
  void checkSummary(const MailCompany &company, const QDateTime &now, const QDateTime &lastPost,
                    const ShopHabits &habits);
  // Learnt once a day per company: the habits change with the days, not the posts.
  ShopHabits habits(const QString &email, const QDate &today);
  QString recipient(const MailCompany &company) const;

  CompanyStore &store_;
  const MailWriter &writer_;
  const Clock &clock_;
  struct Learnt {
    QDate day;
    ShopHabits habits;
  };
  QHash<QString, Learnt> learnt_;
};

} // namespace pontelo::service

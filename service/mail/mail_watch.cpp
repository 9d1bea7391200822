/*
 * Checks each company in turn and queues its silence alert, return notice or day summary. check
 * fetches the companies with their settings; checkCompany puts the times into the company's zone,
 * gets its habits and passes both to checkSilence and checkSummary. silentSince and summarizedDay,
 * read with the settings, keep a mail from being queued again on a later check. Nothing is sent
 * here: finished messages go to the store.
 */
#include "mail_watch.h"

#include "company_page.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// A summary whose time passed longer ago than this (the service was stopped) is not sent late.
constexpr qint64 kSummaryLateSeconds = 6 * 3600;

} // namespace

void MailWatch::check() {
  for (const MailCompany &company : store_.mailCompanies()) {
    // Caught per company, so that one whose data fails does not hold up the rest.
    try {
      checkCompany(company);
    } catch (const Error &e) {
      spdlog::error("avisos de {}: {}", company.email.toStdString(), e.message().toStdString());
    }
  }
}

void MailWatch::checkCompany(const MailCompany &company) {
  const QDateTime now = clock_.now().toTimeZone(store_.companyZone(company.email));
  const QList<QDateTime> last = store_.arrivals(company.email, 1);
  if (last.isEmpty())
    return;
  const QDateTime lastPost = last.front().toTimeZone(now.timeZone());
  const ShopHabits learnt = habits(company.email, now.date());
  // Called even with alerts turned off, because an open silence must still be closed.
  checkSilence(company, now, lastPost, learnt);
  if (company.settings.choices.daySummary)
    checkSummary(company, now, lastPost, learnt);
}

void MailWatch::checkSilence(const MailCompany &company, const QDateTime &now,
                             const QDateTime &lastPost, const ShopHabits &habits) {
  // The time of the last post before an open silence, invalid when there is none. With a silence
  // since 10:00, a last post of 10:00 keeps it open and one of 14:05 ends it.
  const QDateTime &silentSince = company.settings.silentSince;
  if (silentSince.isValid()) {
    if (lastPost <= silentSince)
      return;
    // Turned off meanwhile: the silence ends without a mail.
    OutgoingMail mail;
    if (company.settings.choices.silenceAlert) {
      const MailFooter footer = writer_.footer(company.email, MailKind::SilenceAlert, now);
      mail = writer_.write(recipient(company),
                           returnMail(shopName(store_, company.email),
                                      silentSince.toTimeZone(now.timeZone()), lastPost, footer),
                           footer, now);
    }
    store_.queueReturn(company.email, silentSince, mail, now);
    return;
  }
  if (!company.settings.choices.silenceAlert || !habits.silent(lastPost, now))
    return;
  const MailFooter footer = writer_.footer(company.email, MailKind::SilenceAlert, now);
  const OutgoingMail mail =
      writer_.write(recipient(company),
                    silenceMail(shopName(store_, company.email), lastPost,
                                store_.headlineAt(company.email, lastPost), footer),
                    footer, now);
  if (store_.queueSilence(company.email, lastPost, mail, now))
    spdlog::info("aviso de loja parada para {}", company.email.toStdString());
}

void MailWatch::checkSummary(const MailCompany &company, const QDateTime &now,
                             const QDateTime &lastPost, const ShopHabits &habits) {
  // Yesterday's too: a summary after the last hour of a day may fall past midnight.
  for (const QDate &day : {now.date().addDays(-1), now.date()}) {
    if (company.settings.summarizedDay.isValid() && company.settings.summarizedDay >= day)
      continue;
    const std::optional<QDateTime> at =
        habits.summaryTime(day, now.timeZone(), company.settings.choices.summaryHour);
    // With a summary time of 22:00, the summary can be queued from 22:00 up to and including
    // 04:00, six hours later.
    if (!at || now < *at || at->secsTo(now) > kSummaryLateSeconds)
      continue;
    // None on a day without posts; the day's last post holds the day's figures.
    if (lastPost.date() != day)
      continue;
    // Only the newest document is asked for, so its figures fit just the day of the last post; the
    // date test above lets through at most one of the two days.
    const std::optional<StoredDocument> document = store_.lastDocument(company.email);
    if (!document)
      continue;
    const QString figures =
        dayFigures(document->body, salesHistory(store_, company.email, *document, now.timeZone()));
    // The day is left unmarked, so a later check within the time limit tries again.
    if (figures.isEmpty())
      continue;
    const MailFooter footer = writer_.footer(company.email, MailKind::DaySummary, now);
    const OutgoingMail mail = writer_.write(
        recipient(company), summaryMail(shopName(store_, company.email), day, figures, footer),
        footer, now);
    if (store_.queueSummary(company.email, day, mail, now))
      spdlog::info("resumo do dia {} para {}", day.toString(Qt::ISODate).toStdString(),
                   company.email.toStdString());
  }
}

// today is the date in the company's zone, so habits are learnt anew after its own midnight; the
// insert then replaces the entry of the day before.
ShopHabits MailWatch::habits(const QString &email, const QDate &today) {
  const auto found = learnt_.constFind(email);
  if (found != learnt_.constEnd() && found->day == today)
    return found->habits;
  QList<QDateTime> posts = store_.postTimes(email, today.addDays(-ShopHabits::kHabitDays - 1));
  const QTimeZone zone = store_.companyZone(email);
  // Put into the company's zone to match today, which is a date in that zone.
  for (QDateTime &post : posts)
    post = post.toTimeZone(zone);
  const ShopHabits learnt = ShopHabits::learn(posts, today);
  learnt_.insert(email, {today, learnt});
  return learnt;
}

QString MailWatch::recipient(const MailCompany &company) const {
  return company.settings.choices.address.isEmpty() ? company.email
                                                    : company.settings.choices.address;
}

} // namespace pontelo::service

#include "owner_mail_setup.h"

#include "common/clock.h"
#include "panel_owner.h"
#include "password_hash.h"
#include "store_database.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pontelo::test {

QDate testMonday() {
  QDate day = QDate::currentDate().addDays(1);
  while (day.dayOfWeek() != Qt::Monday)
    day = day.addDays(1);
  return day;
}

QDateTime shopTime(int days, int hour, int minute, const QTimeZone &zone) {
  return QDateTime(testMonday().addDays(days), QTime(hour, minute), zone);
}

namespace {

// Posting every 10 minutes; the day's document on each day's last post; the hours are the
// shop's, in its zone.
service::StoreFill history(const QStringList &emails, const QTimeZone &zone) {
  service::StoreFill fill;
  for (const QString &email : emails)
    fill.companies.append({QStringLiteral("12.345.678/0001-90"), QStringLiteral("Padaria Ltda"),
                           QString::fromUtf8(kShop), QStringLiteral("Dono"), email,
                           service::passwordHash(QString::fromLatin1(QByteArray(kOwnerPassword))),
                           shopTime(-29, 8, 0)});
  const QByteArray document = sampleDocument();
  for (int back = 28; back >= 1; --back) {
    const QDate day = testMonday().addDays(-back);
    if (day.dayOfWeek() == Qt::Sunday)
      continue;
    for (int minutes = 8 * 60; minutes < 18 * 60; minutes += 10) {
      const bool last = minutes + 10 >= 18 * 60;
      fill.posts.append({QDateTime(day, QTime(minutes / 60, minutes % 60), zone),
                         day,
                         {minutes * 1.0, minutes * 0.25},
                         last ? std::optional<QByteArray>(document) : std::nullopt});
    }
  }
  return fill;
}

} // namespace

void prepareStore(const service::StoreLocation &location, const QStringList &emails,
                  const service::MailChoices &choices, const QTimeZone &zone) {
  const SystemClock clock;
  const service::StoreDatabase database(location);
  const auto store = service::openCompanyStore(database, clock);
  store->fill(history(emails, zone));
  for (const QString &email : emails) {
    store->saveMailChoices(email, choices);
    if (zone != kZone) {
      ASSERT_TRUE(store->setCompanyZone(email, zone.id()));
    }
  }
}

QStringList mailArguments(const QString &smtp, const QString &authority) {
  return {QStringLiteral("--smtp"),       smtp,
          QStringLiteral("--smtp-from"),  QStringLiteral("painel@servico.example"),
          QStringLiteral("--smtp-ca"),    authority,
          QStringLiteral("--painel-url"), kPageUrl,
          QStringLiteral("--fuso"),       QStringLiteral("America/Sao_Paulo")};
}

void FakedTime::set(const QDateTime &at) {
  QFile stamp(file());
  ASSERT_TRUE(stamp.open(QIODevice::WriteOnly | QIODevice::Truncate));
  stamp.write("@" + at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "\n");
}

QString FakedTime::file() const {
  return folder_.filePath(QStringLiteral("faketime"));
}

UnderFakedTime::UnderFakedTime(const FakedTime &time) : clock_(FollowingFile{time.file()}) {}

} // namespace pontelo::test

/*
 * Runs a post, the bulk fill and the signing key on SQLite. A post checks the company and its key,
 * settles the day in the company's zone, adds a headline and updates the day's count, then
 * rewrites the day's document or adds its first, all in one write.
 */
#include "sqlite_company_store.h"

#include "post_statements.h"
#include "stored_values.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace pontelo::service {

DocumentOutcome SqliteCompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                                 const Headline &headline,
                                                 const PresentedKey &presented) {
  // SQLite's writers take the file one at a time, which orders the posts.
  return database_.write([&](StoreConnection &db) {
    const QString company = companyKey(email);
    QDateTime now;
    QString today;
    int headlines = 0;
    {
      Rows owner = db.run(kPostingCompany, {company});
      if (!owner.next() || !owner.value(0).toBool())
        return DocumentOutcome::NotRegistered;
      const QString bound = owner.value(1).toString();
      if (!bound.isEmpty() && !presented.matches(bound))
        return DocumentOutcome::WrongKey;
      // The day is the company's own: at 01:30 UTC a post from a zone three hours behind belongs
      // to the day before.
      now = clock_.now().toTimeZone(zoneOrDefault(owner.value(4)));
      today = now.date().toString(Qt::ISODate);
      if (owner.value(2).toString() == today)
        headlines = owner.value(3).toInt();
      else
        headlines = startDay(db, company, now.date());
    }
    db.run(kNewHeadline, {company, storedTime(now), today, nullWhenMissing(headline.daySales),
                          nullWhenMissing(headline.dayProfit)});
    // The new headline is already in, so at the cap the count goes one over, the day's oldest is
    // deleted and the count returns to kPostsPerDay.
    if (++headlines > kPostsPerDay) {
      db.run(kDaysOldestHeadline, {company, today});
      headlines = kPostsPerDay;
    }
    db.run(kCountedHeadlines, {today, headlines, company});
    const QVariant sales = nullWhenMissing(headline.daySales);
    // With no document for the day the subquery gives NULL, no id matches, and the first one is
    // inserted.
    if (db.run(kRewrittenDocument, {storedTime(now), sales, document, company, today})
            .rowsAffected() == 0)
      db.run(kNewDocument, {company, storedTime(now), today, sales, document});
    return DocumentOutcome::Stored;
  });
}

// The indexes are dropped during the fill and built again after, far quicker than growing them
// row by row.
void SqliteCompanyStore::fill(const StoreFill &fill) {
  database_.write([&](StoreConnection &db) {
    QStringList indexes;
    {
      // Indexes SQLite makes itself for UNIQUE or PRIMARY KEY have no sql and can't be dropped.
      QSqlQuery found = db.runOnce(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE"
                                                  " type = 'index' AND sql IS NOT NULL"));
      QStringList names;
      while (found.next()) {
        names.append(found.value(0).toString());
        indexes.append(found.value(1).toString());
      }
      // SQLite refuses to drop an index while a SELECT is still open on the connection, so the
      // names are gathered first.
      found.finish();
      for (const QString &name : names)
        db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    }
    fillRows(db, fill, "DROP TABLE IF EXISTS temp.momentos");
    for (const QString &index : indexes)
      db.execute(index);
  });
}

int SqliteCompanyStore::startDay(StoreConnection &db, const QString &company,
                                 const QDate &day) const {
  // This day itself is kept, as the deletes take only days before it.
  const QString oldest = day.addDays(-kHistoryDays).toString(Qt::ISODate);
  db.run(kOldDocuments, {company, oldest});
  db.run(kOldHeadlines, {company, oldest});
  // Counted, not taken as 0: a change of zone can bring back a day that already has headlines.
  Rows counted = db.run(kDaysHeadlines, {company, day.toString(Qt::ISODate)});
  return counted.next() ? counted.value(0).toInt() : 0;
}

QByteArray SqliteCompanyStore::signingKey(const QByteArray &candidate) {
  return keptSigningKey(candidate,
                        "INSERT OR IGNORE INTO chaves_servico (nome, valor) VALUES (?, ?)");
}

} // namespace pontelo::service

/*
 * Keeps a company's mail settings in one row of avisos and the messages to send in the queue
 * mensagens. Notices of silence, return or a day's summary first move a mark in that row by a
 * conditional UPDATE, and only the call that changed it queues a message, in the same write, so a
 * repeated call queues nothing. A sender takes one due message at a time with claimMail, then
 * reports through mailSent, mailPostponed or mailDropped.
 */
#include "sql_company_store.h"
#include "stored_values.h"

namespace pontelo::service {
namespace {

// Sent messages are kept a week, for whoever looks into the store after a complaint.
constexpr qint64 kSentKeptMs = 7LL * 24 * 3600 * 1000;

QDateTime storedTimeOrNone(const QVariant &value) {
  return value.isNull() ? QDateTime() : parseStoredTime(value);
}

// readSettings takes these by position, so a column added or moved here must be added or moved
// there too.
const char *const kSettingsColumns = "alerta, resumo, hora_resumo, endereco, endereco_pendente,"
                                     " pendente_ate, silencio_desde, resumo_dia";

// `first` is where kSettingsColumns starts in the row: 0 in mailSettings, 1 in mailCompanies,
// after the email.
MailSettings readSettings(const Rows &row, int first) {
  MailSettings settings;
  settings.choices.silenceAlert = row.value(first).toBool();
  settings.choices.daySummary = row.value(first + 1).toBool();
  if (!row.value(first + 2).isNull())
    settings.choices.summaryHour = row.value(first + 2).toInt();
  settings.choices.address = row.value(first + 3).toString();
  settings.pendingAddress = row.value(first + 4).toString();
  settings.pendingUntil = storedTimeOrNone(row.value(first + 5));
  settings.silentSince = storedTimeOrNone(row.value(first + 6));
  settings.summarizedDay = QDate::fromString(row.value(first + 7).toString(), Qt::ISODate);
  return settings;
}

// The company's row of settings, made with the defaults when it has none; inside a write.
void ensureSettings(StoreConnection &db, const QString &company, const char *lockingRead) {
  Rows found = db.run(QStringLiteral("SELECT email FROM avisos WHERE email = ?") +
                          QLatin1String(lockingRead),
                      {company});
  if (!found.next())
    db.run("INSERT INTO avisos (email) VALUES (?)", {company});
}

void insertMail(StoreConnection &db, const QString &company, const OutgoingMail &mail,
                const QDateTime &now) {
  // The message is due at once: proxima starts equal to criada, and claimMail takes rows whose
  // proxima has come.
  db.run("INSERT INTO mensagens (email, destino, corpo, criada, proxima) VALUES (?, ?, ?, ?, ?)",
         {company, mail.recipient, mail.message, now.toMSecsSinceEpoch(), now.toMSecsSinceEpoch()});
}

} // namespace

MailSettings SqlCompanyStore::mailSettings(const QString &email) const {
  return database_.read([&](StoreConnection &db) {
    Rows row = db.run(QStringLiteral("SELECT %1 FROM avisos WHERE email = ?")
                          .arg(QLatin1String(kSettingsColumns)),
                      {companyKey(email)});
    return row.next() ? readSettings(row, 0) : MailSettings{};
  });
}

void SqlCompanyStore::saveMailChoices(const QString &email, const MailChoices &choices) {
  database_.write([&](StoreConnection &db) {
    ensureSettings(db, companyKey(email), database_.lockingRead());
    // Only the choices are written, so a pending address, a running silence and the last
    // summarized day survive. A missing hour goes in as NULL, which readSettings tells apart from
    // 0.
    db.run("UPDATE avisos SET alerta = ?, resumo = ?, hora_resumo = ?, endereco = ?"
           " WHERE email = ?",
           {int(choices.silenceAlert), int(choices.daySummary),
            choices.summaryHour ? QVariant(*choices.summaryHour)
                                : QVariant(QMetaType::fromType<int>()),
            nullWhenEmpty(choices.address), companyKey(email)});
  });
}

bool SqlCompanyStore::askMailAddress(const QString &email, const QString &address,
                                     const QDateTime &until, const QDateTime &replacesBefore) {
  return database_.write([&](StoreConnection &db) {
    ensureSettings(db, companyKey(email), database_.lockingRead());
    // A pending request gives way only when it ends before replacesBefore. With one pending until
    // 12:00, replacesBefore at 11:30 changes nothing and returns false, while 12:01 replaces it.
    // The confirmed address is untouched.
    return db.run("UPDATE avisos SET endereco_pendente = ?, pendente_ate = ? WHERE email = ?"
                  " AND (pendente_ate IS NULL OR pendente_ate < ?)",
                  {address, storedTime(until), companyKey(email), storedTime(replacesBefore)})
               .rowsAffected() == 1;
  });
}

bool SqlCompanyStore::confirmMailAddress(const QString &email, const QString &address,
                                         const QDateTime &now) {
  // endereco takes the pending address before that is cleared, which matters on an engine that
  // applies assignments from left to right. Once cleared, a second confirmation matches no row and
  // returns false. A call exactly at pendente_ate is still in time.
  return database_.write([&](StoreConnection &db) {
    // ISO times in UTC compare as text.
    return db.run("UPDATE avisos SET endereco = endereco_pendente, endereco_pendente = NULL,"
                  " pendente_ate = NULL WHERE email = ? AND endereco_pendente = ? AND"
                  " pendente_ate >= ?",
                  {companyKey(email), address, storedTime(now)})
               .rowsAffected() == 1;
  });
}

void SqlCompanyStore::unsubscribe(const QString &email, MailKind kind) {
  database_.write([&](StoreConnection &db) {
    // Only the flag of that kind is cleared; the address and the other flag stay. A company with
    // no row is left without one.
    db.run(kind == MailKind::SilenceAlert ? "UPDATE avisos SET alerta = 0 WHERE email = ?"
                                          : "UPDATE avisos SET resumo = 0 WHERE email = ?",
           {companyKey(email)});
  });
}

QList<MailCompany> SqlCompanyStore::mailCompanies() const {
  return database_.read([&](StoreConnection &db) {
    QList<MailCompany> found;
    // A company in silence is listed even with both mails off, so that its silence can still be
    // ended by queueReturn.
    Rows rows = db.run(QStringLiteral("SELECT email, %1 FROM avisos WHERE alerta = 1 OR"
                                      " resumo = 1 OR silencio_desde IS NOT NULL ORDER BY email")
                           .arg(QLatin1String(kSettingsColumns)));
    while (rows.next())
      found.append({rows.value(0).toString(), readSettings(rows, 1)});
    return found;
  });
}

QList<QDateTime> SqlCompanyStore::postTimes(const QString &email, const QDate &since) const {
  return database_.read([&](StoreConnection &db) {
    QList<QDateTime> found;
    Rows rows = db.run("SELECT recebido FROM chegadas WHERE email = ? AND dia >= ? ORDER BY id",
                       {companyKey(email), since.toString(Qt::ISODate)});
    while (rows.next())
      found.append(parseStoredTime(rows.value(0)));
    return found;
  });
}

bool SqlCompanyStore::queueSilence(const QString &email, const QDateTime &lastPost,
                                   const OutgoingMail &mail, const QDateTime &now) {
  return database_.write([&](StoreConnection &db) {
    // The mark is set only where none is held, so one silence queues one alert until queueReturn
    // clears it. The settings row must already exist, as none is made here.
    const bool queued = db.run("UPDATE avisos SET silencio_desde = ? WHERE email = ? AND"
                               " silencio_desde IS NULL",
                               {storedTime(lastPost), companyKey(email)})
                            .rowsAffected() == 1;
    if (queued)
      insertMail(db, companyKey(email), mail, now);
    return queued;
  });
}

bool SqlCompanyStore::queueReturn(const QString &email, const QDateTime &silentSince,
                                  const OutgoingMail &mail, const QDateTime &now) {
  return database_.write([&](StoreConnection &db) {
    // The silence must be the very one the caller read; if it was ended or replaced meanwhile,
    // nothing is queued.
    const bool queued = db.run("UPDATE avisos SET silencio_desde = NULL WHERE email = ? AND"
                               " silencio_desde = ?",
                               {companyKey(email), storedTime(silentSince)})
                            .rowsAffected() == 1;
    // An empty message ends the silence without mail, and the call still returns true.
    if (queued && !mail.message.isEmpty())
      insertMail(db, companyKey(email), mail, now);
    return queued;
  });
}

bool SqlCompanyStore::queueSummary(const QString &email, const QDate &day, const OutgoingMail &mail,
                                   const QDateTime &now) {
  return database_.write([&](StoreConnection &db) {
    const QString text = day.toString(Qt::ISODate);
    // The day only moves forward, as ISO dates compare as text. With the 10th held, the 9th or
    // 10th returns false and queues nothing, while the 11th is stored and queued.
    const bool queued = db.run("UPDATE avisos SET resumo_dia = ? WHERE email = ? AND"
                               " (resumo_dia IS NULL OR resumo_dia < ?)",
                               {text, companyKey(email), text})
                            .rowsAffected() == 1;
    if (queued)
      insertMail(db, companyKey(email), mail, now);
    return queued;
  });
}

void SqlCompanyStore::queueMail(const QString &email, const OutgoingMail &mail,
                                const QDateTime &now) {
  database_.write([&](StoreConnection &db) { insertMail(db, companyKey(email), mail, now); });
}

std::optional<QueuedMail> SqlCompanyStore::claimMail(const QDateTime &now,
                                                     const QDateTime &staleBefore) {
  const qint64 at = now.toMSecsSinceEpoch();
  const qint64 stale = staleBefore.toMSecsSinceEpoch();
  return database_.write([&](StoreConnection &db) -> std::optional<QueuedMail> {
    // Unsent rows have NULL in enviada, which the comparison never matches, so only messages sent
    // over a week ago go.
    db.run("DELETE FROM mensagens WHERE enviada < ?", {at - kSentKeptMs});
    // A claim older than staleBefore no longer holds its message, so one whose sender stopped
    // midway is handed out again. The longest due comes first, with the id settling ties.
    Rows due = db.run(QStringLiteral("SELECT id, destino, corpo, tentativas, criada FROM mensagens"
                                     " WHERE enviada IS NULL AND proxima <= ? AND (reivindicada"
                                     " IS NULL OR reivindicada < ?) ORDER BY proxima, id LIMIT 1") +
                          QLatin1String(database_.lockingRead()),
                      {at, stale});
    if (!due.next())
      return std::nullopt;
    // The count read is the one before this claim; adding 1 matches what the UPDATE below stores,
    // so a first claim hands out 1.
    QueuedMail mail{due.value(0).toLongLong(), due.value(1).toString(), due.value(2).toByteArray(),
                    due.value(3).toInt() + 1,
                    QDateTime::fromMSecsSinceEpoch(due.value(4).toLongLong())};
    // Whatever the engine's locking read saw, only one claim of a row wins.
    if (db.run("UPDATE mensagens SET reivindicada = ?, tentativas = tentativas + 1 WHERE id = ?"
               " AND enviada IS NULL AND (reivindicada IS NULL OR reivindicada < ?)",
               {at, mail.id, stale})
            .rowsAffected() != 1)
      return std::nullopt;
    return mail;
  });
}

void SqlCompanyStore::mailSent(qint64 id, const QDateTime &at) {
  database_.write([&](StoreConnection &db) {
    // A time in enviada takes the message out of claimMail's reach. The recipient and times stay
    // until the sweep there.
    db.run("UPDATE mensagens SET enviada = ?, corpo = '' WHERE id = ?",
           {at.toMSecsSinceEpoch(), id});
  });
}

void SqlCompanyStore::mailPostponed(qint64 id, const QDateTime &nextTry) {
  database_.write([&](StoreConnection &db) {
    // Dropping the claim lets the message be taken once nextTry comes, without waiting for the
    // claim to go stale. tentativas keeps its count.
    db.run("UPDATE mensagens SET reivindicada = NULL, proxima = ? WHERE id = ?",
           {nextTry.toMSecsSinceEpoch(), id});
  });
}

void SqlCompanyStore::mailDropped(qint64 id) {
  database_.write([&](StoreConnection &db) { db.run("DELETE FROM mensagens WHERE id = ?", {id}); });
}

} // namespace pontelo::service

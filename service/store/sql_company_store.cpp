/*
 * Reads and changes the companies, sessions, documents and login waits in SQL that several engines
 * can share. Public operations run as callbacks of database_.read or database_.write, and a row
 * that decides what a write does is read with the engine's lockingRead() suffix. Company e-mails
 * pass through companyKey() and session tokens through sessionTokenDigest() before they meet a
 * row. Arrival times are stored as text by storedTime(), while session expiries and login waits
 * are milliseconds since the epoch. Documents and headlines are ordered by id, so a higher id must
 * mean a later post.
 */
#include "sql_company_store.h"

#include "common/error.h"
#include "page_queries.h"
#include "session_token.h"
#include "stored_values.h"

#include <QSqlQuery>
#include <QVariant>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

// Takes the columns in the order registration() selects them; the empty text fills a field that no
// column is read for.
Registration readRegistration(const Rows &row) {
  return {row.value(0).toString(),      row.value(1).toString(), row.value(2).toString(),
          row.value(3).toString(),      row.value(4).toString(), QString(),
          parseStoredTime(row.value(5))};
}

// Columns id, recebido, length(corpo), versao first; of a kept statement's rows or of one run once.
template <class Row> DocumentIdentity readIdentity(const Row &row) {
  return {row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toLongLong(),
          row.value(3).toLongLong()};
}

// 8 random bytes make 16 hex digits, the width of the rotulo column on MariaDB. RAND_bytes returns
// 1 on success; anything else raises an error, as the label would otherwise be made of the zeros
// the array starts with.
QString newLabel() {
  QByteArray bytes(8, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw Error(QStringLiteral("Sem bytes aleatórios para o rótulo da empresa."));
  return QString::fromLatin1(bytes.toHex());
}

} // namespace

// Writes only if the company is still as the caller last saw it. write.basis holds the password
// hash and key digest the decision rests on, or nothing when there was no row. The row is read
// again under the engine's lock, and a difference returns false before anything is written.
bool SqlCompanyStore::saveRegistration(const Registration &r, const RegistrationWrite &write) {
  return database_.write([&](StoreConnection &db) {
    Rows current = db.run(QStringLiteral("SELECT senha, chave FROM empresas WHERE email = ?") +
                              QLatin1String(database_.lockingRead()),
                          {companyKey(r.email)});
    const bool exists = current.next();
    // Either mismatch stops the write: a row that appeared since the caller found none, or one
    // that vanished since it was seen.
    if (exists != write.basis.has_value())
      return false;
    // A row with no key has NULL in chave, which reads as an empty text and so equals an empty
    // keyDigest in the basis.
    if (exists && (current.value(0).toString() != write.basis->passwordHash ||
                   current.value(1).toString() != write.basis->keyDigest))
      return false;
    // An empty hash means that the row's password stays. For a new company there is nothing to
    // keep, and the value is written as given; the key below follows the same rule.
    const QString password =
        write.passwordHash.isEmpty() && exists ? write.basis->passwordHash : write.passwordHash;
    const QString boundKey =
        write.keyDigest.isEmpty() && exists ? write.basis->keyDigest : write.keyDigest;
    if (!exists) {
      // A new company starts with senha_inicial at 1. The update in the other branch leaves that
      // flag and the label alone, so registering again resets neither.
      db.run("INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
             " senha_inicial, recebido, chave, cadastrada, rotulo)"
             " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?)",
             {companyKey(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password,
              storedTime(clock_.now()), nullWhenEmpty(boundKey), newLabel()});
    } else {
      // A key bound anew closes the owner's window for a new installation.
      const bool sameKey = boundKey == write.basis->keyDigest;
      // The CASE has no ELSE, so a changed key sets the window to NULL. Whether the key changed
      // comes in as a parameter because MariaDB evaluates SET from left to right: by the time it
      // reaches the CASE, chave already holds the new value.
      db.run("UPDATE empresas SET cnpj = ?, razao_social = ?, fantasia = ?, proprietario = ?,"
             " senha = ?, recebido = ?, cadastrada = 1, chave = ?, nova_instalacao_ate = CASE"
             " WHEN ? = 1 THEN nova_instalacao_ate END WHERE email = ?",
             {r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password, storedTime(clock_.now()),
              nullWhenEmpty(boundKey), int(sameKey), companyKey(r.email)});
    }
    return true;
  });
}

// The old hash in the WHERE clause makes this a compare and set: of two changes that start from
// the same hash, the second matches no row and returns false, with the sessions untouched.
bool SqlCompanyStore::changePassword(const QString &email, const QString &oldHash,
                                     const QString &newHash, const QString &keptSession) {
  return database_.write([&](StoreConnection &db) {
    if (db.run("UPDATE empresas SET senha = ?, senha_inicial = 0 WHERE email = ? AND senha = ?",
               {newHash, companyKey(email), oldHash})
            .rowsAffected() != 1)
      return false;
    const QString kept = sessionTokenDigest(keptSession);
    // The company's other sessions end with the old password; only the one that made the change
    // goes on.
    db.run("DELETE FROM sessoes WHERE email = ? AND token <> ?", {companyKey(email), kept});
    // A session carries its own copy of the flag from when it was opened, so clearing
    // senha_inicial on the company alone would leave this session still asking for a new password.
    db.run("UPDATE sessoes SET trocar_senha = 0 WHERE token = ?", {kept});
    return true;
  });
}

// An e-mail with no row changes nothing and raises no error. The window closes early when
// saveRegistration() binds a different key.
void SqlCompanyStore::openNewInstallation(const QString &email, const QDateTime &until) {
  database_.write([&](StoreConnection &db) {
    db.run("UPDATE empresas SET nova_instalacao_ate = ? WHERE email = ?",
           {storedTime(until), companyKey(email)});
  });
}

// Sets a password for a company whose owner has not chosen one yet. With no row it makes one; with
// senha_inicial still 1 it replaces the hash, so a repeated approval leaves the latest one valid;
// once changePassword() has cleared the flag it returns false and leaves the row alone.
bool SqlCompanyStore::approve(const QString &email, const QString &claimHash) {
  return database_.write([&](StoreConnection &db) {
    Rows current = db.run(QStringLiteral("SELECT senha_inicial FROM empresas WHERE email = ?") +
                              QLatin1String(database_.lockingRead()),
                          {companyKey(email)});
    if (!current.next()) {
      // With cadastrada at 0 the row has an account but no registration: registration() skips it
      // until saveRegistration() fills it in and sets the flag to 1.
      db.run("INSERT INTO empresas (email, senha, senha_inicial, recebido, cadastrada, rotulo)"
             " VALUES (?, ?, 1, ?, 0, ?)",
             {companyKey(email), claimHash, storedTime(clock_.now()), newLabel()});
    } else if (current.value(0).toBool()) {
      db.run("UPDATE empresas SET senha = ? WHERE email = ?", {claimHash, companyKey(email)});
    } else {
      return false;
    }
    return true;
  });
}

// NULL, an empty text and an id this system's zone data does not know all fall back to the clock's
// zone, so a caller gets a usable zone without checking.
QTimeZone SqlCompanyStore::zoneOrDefault(const QVariant &stored) const {
  const QByteArray id = stored.toString().toLatin1();
  return !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id) ? QTimeZone(id)
                                                               : clock_.now().timeZone();
}

// A missing company and one with no zone chosen both give an empty text; a caller cannot tell them
// apart here.
QString SqlCompanyStore::storedZone(const QString &email) const {
  return database_.read([&](StoreConnection &db) {
    Rows row = db.run("SELECT fuso FROM empresas WHERE email = ?", {companyKey(email)});
    return row.next() ? row.value(0).toString() : QString();
  });
}

QTimeZone SqlCompanyStore::companyZone(const QString &email) const {
  return zoneOrDefault(storedZone(email));
}

// Stores the id without checking that it names a zone; zoneOrDefault() handles an unknown one on
// reading. Returns false only when the company has no row.
bool SqlCompanyStore::setCompanyZone(const QString &email, const QByteArray &zoneId) {
  return database_.write([&](StoreConnection &db) {
    const QString company = companyKey(email);
    if (!db.run(QStringLiteral("SELECT 1 FROM empresas WHERE email = ?") +
                    QLatin1String(database_.lockingRead()),
                {company})
             .next())
      return false;
    db.run("UPDATE empresas SET fuso = ? WHERE email = ?", {QString::fromLatin1(zoneId), company});
    // The newest document's version goes up although its body stays the same, so that its identity
    // differs from the one read before the zone changed: versao 2 becomes 3 under the same id,
    // time and length.
    Rows newest = db.run("SELECT max(id) FROM documentos WHERE email = ?", {company});
    // max() over no rows still gives one row, holding NULL, so next() alone does not show that
    // there is a document.
    if (newest.next() && !newest.value(0).isNull())
      db.run("UPDATE documentos SET versao = versao + 1 WHERE id = ?", {newest.value(0)});
    return true;
  });
}

// Finds companies that approve() created as well as registered ones; the third column read tells
// the two apart. A window that was never opened, or is closed, comes back as a null QDateTime.
std::optional<Account> SqlCompanyStore::account(const QString &email) const {
  return database_.read([&](StoreConnection &db) -> std::optional<Account> {
    Rows row = db.run("SELECT senha, senha_inicial, cadastrada, chave, nova_instalacao_ate"
                      " FROM empresas WHERE email = ?",
                      {companyKey(email)});
    if (!row.next())
      return std::nullopt;
    return Account{companyKey(email),
                   row.value(0).toString(),
                   row.value(1).toBool(),
                   row.value(2).toBool(),
                   row.value(3).toString(),
                   row.value(4).isNull() ? QDateTime() : parseStoredTime(row.value(4))};
  });
}

// A row with cadastrada at 0 counts as no registration, though account() finds it.
std::optional<Registration> SqlCompanyStore::registration(const QString &email) const {
  return database_.read([&](StoreConnection &db) -> std::optional<Registration> {
    Rows row = db.run("SELECT cnpj, razao_social, fantasia, proprietario, email, recebido"
                      " FROM empresas WHERE email = ? AND cadastrada = 1",
                      {companyKey(email)});
    if (!row.next())
      return std::nullopt;
    return readRegistration(row);
  });
}

std::optional<StoredDocument> SqlCompanyStore::lastDocument(const QString &email) const {
  return database_.read([&](StoreConnection &db) -> std::optional<StoredDocument> {
    // The four identity columns come first and the body fifth, so readIdentity() serves this
    // QSqlQuery as it does the Rows of a kept statement.
    QSqlQuery row = db.runOnce(QLatin1String(kLastDocument), {companyKey(email)});
    if (!row.next())
      return std::nullopt;
    return StoredDocument{row.value(4).toByteArray(), parseStoredTime(row.value(1)),
                          readIdentity(row)};
  });
}

std::optional<DocumentIdentity> SqlCompanyStore::lastDocumentIdentity(const QString &email) const {
  return database_.read([&](StoreConnection &db) -> std::optional<DocumentIdentity> {
    Rows row = db.run(kLastDocumentIdentity, {companyKey(email)});
    if (!row.next())
      return std::nullopt;
    return readIdentity(row);
  });
}

// Newest first, and fewer than count when the company has fewer arrivals.
QList<QDateTime> SqlCompanyStore::arrivals(const QString &email, int count) const {
  return database_.read([&](StoreConnection &db) {
    QList<QDateTime> found;
    Rows rows = db.run(kArrivals, {companyKey(email), count});
    while (rows.next())
      found.append(parseStoredTime(rows.value(0)));
    return found;
  });
}

// Gives one entry per day that has a document, oldest first. Days without one are absent rather
// than zero, while a document whose sales are NULL counts as 0.
QList<DaySales> SqlCompanyStore::dailySales(const QString &email) const {
  return database_.read([&](StoreConnection &db) {
    QList<DaySales> found;
    Rows rows = db.run(kDailySales, {companyKey(email)});
    while (rows.next())
      found.append(
          {QDate::fromString(rows.value(0).toString(), Qt::ISODate), rows.value(1).toDouble()});
    return found;
  });
}

// The day is the calendar date of `at` in the zone it carries, so the caller must pass it in the
// zone the stored days were reckoned in. The times are compared as text, which relies on
// storedTime() giving texts that sort in time order.
std::optional<Headline> SqlCompanyStore::headlineAt(const QString &email,
                                                    const QDateTime &at) const {
  return database_.read([&](StoreConnection &db) -> std::optional<Headline> {
    Rows row =
        db.run(kHeadlineAt, {companyKey(email), at.date().toString(Qt::ISODate), storedTime(at)});
    // Keeps a figure that was not sent (NULL) apart from a real zero. It reads the current row, so
    // it may be called only after next() has succeeded.
    const auto figure = [&](int column) {
      return row.value(column).isNull() ? std::nullopt
                                        : std::optional<double>(row.value(column).toDouble());
    };
    if (!row.next())
      return std::nullopt;
    return Headline{figure(0), figure(1)};
  });
}

void SqlCompanyStore::openSession(const QString &token, const QString &email,
                                  bool mustChangePassword, const QDateTime &expires,
                                  const QDateTime &now) {
  database_.write([&](StoreConnection &db) {
    // Opening a session is when expired ones are swept out. The test is the exact complement of
    // the one in session(), so no session that is still accepted gets deleted: one expiring at
    // this very millisecond stays.
    db.run("DELETE FROM sessoes WHERE expira < ?", {now.toMSecsSinceEpoch()});
    db.run("INSERT INTO sessoes (token, email, trocar_senha, expira) VALUES (?, ?, ?, ?)",
           {sessionTokenDigest(token), companyKey(email), int(mustChangePassword),
            expires.toMSecsSinceEpoch()});
  });
}

// The expiry is tested in the query because an expired row remains until the next openSession().
std::optional<Session> SqlCompanyStore::session(const QString &token, const QDateTime &now) const {
  return database_.read([&](StoreConnection &db) -> std::optional<Session> {
    Rows row = db.run("SELECT email, trocar_senha, expira FROM sessoes WHERE token = ? AND"
                      " expira >= ?",
                      {sessionTokenDigest(token), now.toMSecsSinceEpoch()});
    if (!row.next())
      return std::nullopt;
    return Session{row.value(0).toString(), row.value(1).toBool(),
                   QDateTime::fromMSecsSinceEpoch(row.value(2).toLongLong())};
  });
}

// Answers in one query what session(), account(), registration(), lastDocumentIdentity() and
// companyZone() would each ask for. The column numbers below follow the order in kPageState, so a
// column added in its middle shifts all that come after it.
std::optional<PageState> SqlCompanyStore::pageState(const QString &token,
                                                    const QDateTime &now) const {
  return database_.read([&](StoreConnection &db) -> std::optional<PageState> {
    Rows row = db.run(kPageState, {sessionTokenDigest(token), now.toMSecsSinceEpoch()});
    if (!row.next())
      return std::nullopt;
    PageState state{{row.value(0).toString(), row.value(1).toBool(),
                     QDateTime::fromMSecsSinceEpoch(row.value(2).toLongLong())},
                    {},
                    {},
                    {},
                    zoneOrDefault(row.value(18))};
    // Column 12 is the company's primary key, so it is NULL only when the join found no company
    // for the session; the account then stays empty.
    if (!row.value(12).isNull())
      state.account = Account{state.session.email,
                              row.value(3).toString(),
                              row.value(4).toBool(),
                              row.value(5).toBool(),
                              row.value(6).toString(),
                              row.value(7).isNull() ? QDateTime() : parseStoredTime(row.value(7))};
    // NULL reads as false, so this also covers a session whose company has no row.
    if (row.value(5).toBool())
      state.registration = Registration{row.value(8).toString(),       row.value(9).toString(),
                                        row.value(10).toString(),      row.value(11).toString(),
                                        row.value(12).toString(),      QString(),
                                        parseStoredTime(row.value(13))};
    // A NULL id means that the company has no document yet.
    if (!row.value(14).isNull())
      state.document = DocumentIdentity{row.value(14).toLongLong(), row.value(15).toString(),
                                        row.value(16).toLongLong(), row.value(17).toLongLong()};
    return state;
  });
}

void SqlCompanyStore::closeSession(const QString &token) {
  database_.write([&](StoreConnection &db) {
    db.run("DELETE FROM sessoes WHERE token = ?", {sessionTokenDigest(token)});
  });
}

// Admits a new company if fewer than limits.inAll were admitted in the past hour, and fewer than
// limits.perAddress from this address. With perAddress at 3 and three rows from the address, the
// fourth is refused. A refusal adds no row, so repeated tries do not prolong the wait.
bool SqlCompanyStore::takeNewCompany(const QString &address, const QDateTime &now,
                                     const RegistrationLimits &limits) {
  const qint64 at = now.toMSecsSinceEpoch();
  const auto count = [](Rows rows) { return rows.next() ? rows.value(0).toInt() : 0; };
  return database_.write([&](StoreConnection &db) {
    // Rows older than 3,600,000 milliseconds go first, so that the plain counts below cover just
    // the last hour.
    db.run("DELETE FROM cadastros_novos WHERE momento < ?", {at - 3600 * 1000});
    // Read locking, so that two registrations at once on another process count each other.
    const QString lock = QLatin1String(database_.lockingRead());
    if (count(db.run(QStringLiteral("SELECT count(*) FROM cadastros_novos") + lock)) >=
            limits.inAll ||
        count(
            db.run(QStringLiteral("SELECT count(*) FROM cadastros_novos WHERE endereco = ?") + lock,
                   {address})) >= limits.perAddress)
      return false;
    db.run("INSERT INTO cadastros_novos (endereco, momento) VALUES (?, ?)", {address, at});
    return true;
  });
}

// Reads the waits of an address and of an e-mail, lets decide() work out the new ones, and stores
// them, all in one write. The rows stay locked between the reading and the storing, so parallel
// logins cannot both decide from the same counts. emailKey is used as given, without companyKey().
void SqlCompanyStore::updateLoginWaits(const QString &address, const QString &emailKey, qint64 now,
                                       qint64 forgetBefore, const LoginDecision &decide) {
  database_.write([&](StoreConnection &db) {
    db.run("DELETE FROM esperas_endereco WHERE proxima < ?", {forgetBefore});
    // An e-mail's row must also be past verificando_ate, or a check still in progress would lose
    // its mark.
    db.run("DELETE FROM esperas_email WHERE proxima < ? AND verificando_ate < ?",
           {forgetBefore, now});
    const QString lock = QLatin1String(database_.lockingRead());
    LoginWaits found;
    if (Rows a = db.run(
            QStringLiteral("SELECT falhas, proxima FROM esperas_endereco WHERE endereco = ?") +
                lock,
            {address});
        a.next())
      found.address = {true, a.value(0).toInt(), a.value(1).toLongLong(), 0};
    if (Rows e = db.run(QStringLiteral("SELECT falhas, proxima, verificando_ate FROM"
                                       " esperas_email WHERE email = ?") +
                            lock,
                        {emailKey});
        e.next())
      found.email = {true, e.value(0).toInt(), e.value(1).toLongLong(), e.value(2).toLongLong()};
    // decide() runs inside the transaction while the rows are locked, so it should be quick. No
    // answer from it means that the waits stay as they were found.
    const std::optional<LoginWaits> decided = decide(found);
    if (!decided)
      return;
    // The insert names its columns in the order in which the update takes its parameters, so one
    // list of values serves both texts; the e-mail's pair below does the same. Reordering one text
    // means reordering the other.
    db.run(found.address.stored
               ? "UPDATE esperas_endereco SET falhas = ?, proxima = ? WHERE endereco = ?"
               : "INSERT INTO esperas_endereco (falhas, proxima, endereco) VALUES (?, ?, ?)",
           {decided->address.failures, decided->address.nextTry, address});
    db.run(
        found.email.stored ? "UPDATE esperas_email SET falhas = ?, proxima = ?,"
                             " verificando_ate = ? WHERE email = ?"
                           : "INSERT INTO esperas_email (falhas, proxima, verificando_ate,"
                             " email) VALUES (?, ?, ?, ?)",
        {decided->email.failures, decided->email.nextTry, decided->email.checkingUntil, emailKey});
  });
}

// Ends the check that updateLoginWaits() may have marked in verificando_ate. After a failure the
// counts and next tries remain; after a success both rows go, and the next failure starts from
// nothing.
void SqlCompanyStore::finishLoginCheck(const QString &address, const QString &emailKey,
                                       bool succeeded) {
  database_.write([&](StoreConnection &db) {
    db.run("UPDATE esperas_email SET verificando_ate = 0 WHERE email = ?", {emailKey});
    if (!succeeded)
      return;
    db.run("DELETE FROM esperas_endereco WHERE endereco = ?", {address});
    db.run("DELETE FROM esperas_email WHERE email = ?", {emailKey});
  });
}

// Goes through database_.write with an empty body: it waits its turn as a write does, and changes
// no row.
void SqlCompanyStore::takeWrite() const {
  database_.write([](StoreConnection &) {});
}

// Offers the candidate, then returns whatever the table holds, so processes that start together
// with different candidates end up with the same key. keepUnlessHeld must take the name and the
// value in that order and leave an existing row as it is. The key is stored in hex: 32 bytes fill
// the 64 characters of valor.
QByteArray SqlCompanyStore::keptSigningKey(const QByteArray &candidate,
                                           const char *keepUnlessHeld) const {
  const QString name = QStringLiteral("assinatura");
  return database_.write([&](StoreConnection &db) {
    db.run(keepUnlessHeld, {name, QString::fromLatin1(candidate.toHex())});
    Rows stored = db.run("SELECT valor FROM chaves_servico WHERE nome = ?", {name});
    if (!stored.next())
      throw StoreError(QStringLiteral("A chave de assinatura do serviço sumiu do banco."), false);
    return QByteArray::fromHex(stored.value(0).toString().toLatin1());
  });
}

// The posts go into a table of their own first, then to every company at once, interleaved in
// time as a running service receives them.
void SqlCompanyStore::fillRows(StoreConnection &db, const StoreFill &fill,
                               const char *dropMoments) const {
  // Unlike a company made by saveRegistration(), these get senha_inicial at 0, so their password
  // counts as one the owner chose.
  for (const Registration &r : fill.companies)
    db.run("INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
           " senha_inicial, recebido, cadastrada, rotulo) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 1, ?)",
           {companyKey(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, r.passwordHash,
            storedTime(r.receivedAt), newLabel()});
  // A temporary table lives as long as its link, so one left by a fill that was cut short would
  // make the CREATE below fail.
  db.execute(QString::fromLatin1(dropMoments));
  db.execute(QStringLiteral("CREATE TEMPORARY TABLE momentos (n INTEGER PRIMARY KEY,"
                            " recebido VARCHAR(32), dia CHAR(10), vendas DOUBLE, lucro DOUBLE,"
                            " corpo LONGBLOB)"));
  for (qsizetype n = 0; n < fill.posts.size(); ++n) {
    const FilledPost &post = fill.posts[n];
    // n keeps the posts' order for the inserts below. A post without a document gets a NULL body,
    // which leaves it out of documentos but not out of chegadas.
    db.run(
        "INSERT INTO momentos VALUES (?, ?, ?, ?, ?, ?)",
        {n, storedTime(post.receivedAt), post.day.toString(Qt::ISODate),
         nullWhenMissing(post.headline.daySales), nullWhenMissing(post.headline.dayProfit),
         post.document ? QVariant(*post.document) : QVariant(QMetaType::fromType<QByteArray>())});
  }
  // Each post goes to every company in the table, including those there before this fill: 3 posts
  // and 2 companies give 6 rows. Ordering by m.n first makes the ids rise with the posts' order,
  // which the reads by newest id depend on.
  db.execute(QStringLiteral("INSERT INTO chegadas (email, recebido, dia, vendas_dia, lucro_dia)"
                            " SELECT e.email, m.recebido, m.dia, m.vendas, m.lucro FROM momentos m"
                            " CROSS JOIN empresas e ORDER BY m.n, e.email"));
  db.execute(
      QStringLiteral("INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
                     " SELECT e.email, m.recebido, m.dia, m.vendas, m.corpo FROM momentos m"
                     " CROSS JOIN empresas e WHERE m.corpo IS NOT NULL ORDER BY m.n, e.email"));
  db.execute(QString::fromLatin1(dropMoments));
}

// Lists the companies with a row and also e-mails that have only documents; UNION drops the
// duplicates. Each e-mail then takes two further reads, bodies included, so the cost grows with
// the number of companies and the result is not a snapshot of one moment.
QList<Company> SqlCompanyStore::companies() const {
  const QStringList emails = database_.read([&](StoreConnection &db) {
    QStringList found;
    Rows rows = db.run("SELECT email FROM empresas UNION SELECT email FROM documentos ORDER BY 1");
    while (rows.next())
      found.append(rows.value(0).toString());
    return found;
  });
  QList<Company> found;
  for (const QString &email : emails) {
    Company company;
    company.email = email;
    if (const auto document = lastDocument(email)) {
      company.lastDocument = document->body;
      company.documentReceivedAt = document->receivedAt;
    }
    if (const auto r = registration(email)) {
      company.registered = true;
      company.registration = *r;
    }
    found.append(company);
  }
  return found;
}

// Gives the time of each company's newest document under its random label, so the e-mail does not
// appear in the result. A company without documents gets NULL from the subquery and is left out.
QList<DocumentAge> SqlCompanyStore::documentAges() const {
  return database_.read([&](StoreConnection &db) {
    QList<DocumentAge> found;
    Rows rows = db.run("SELECT rotulo, (SELECT recebido FROM documentos WHERE documentos.email ="
                       " empresas.email ORDER BY id DESC LIMIT 1) FROM empresas"
                       " WHERE rotulo IS NOT NULL");
    while (rows.next())
      if (!rows.value(1).isNull())
        found.append({rows.value(0).toString(), parseStoredTime(rows.value(1))});
    return found;
  });
}

} // namespace pontelo::service

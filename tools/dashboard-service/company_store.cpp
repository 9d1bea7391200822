/*
 * Stores companies, their posted documents and arrival headlines, and reads them back for the
 * pages. Every change runs in one database_.write call that checks the current row and then
 * writes, passing its result out through a captured variable; a refused change returns from the
 * lambda before writing. E-mails go through key() before they reach a query, and times are stored
 * as UTC text and read back as local time. saveDocument also prunes old history in the same call,
 * so that tables shrink as posts come in.
 */
#include "company_store.h"

#include "common/error.h"
#include "history_pruning.h"
#include "page_queries.h"
#include "sessions.h"

#include <QSqlQuery>
#include <QVariant>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

// The one spelling under which a company is stored: " LOJA " and "loja" give the same key. A query
// that skipped it would miss the row or create a second one.
QString key(const QString &email) {
  return email.trimmed().toLower();
}

QString timeText(const QDateTime &at) {
  // Having one zone and a fixed width, these texts sort in the order of time.
  return at.toUTC().toString(Qt::ISODateWithMs);
}

// NULL or unreadable text gives an invalid time.
QDateTime parseTime(const QVariant &text) {
  return QDateTime::fromString(text.toString(), Qt::ISODateWithMs).toLocalTime();
}

// Reads by position: cnpj, razao_social, fantasia, proprietario, email, recebido. The sixth member
// of the result is left empty, since no column is selected for it.
Registration readRegistration(const QSqlQuery &row) {
  return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
          row.value(3).toString(), row.value(4).toString(), QString(),
          parseTime(row.value(5))};
}

// Columns id, recebido, length(corpo) first.
DocumentIdentity readIdentity(const QSqlQuery &row) {
  return {row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toLongLong()};
}

// An empty text becomes NULL in the database, and NULL reads back as an empty string; that is how
// saveDocument recognises a company without a bound key.
QVariant nullWhenEmpty(const QString &text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// NULL keeps a figure the document did not have apart from a real 0; headlineAt turns it back into
// an empty optional.
QVariant nullWhenMissing(const std::optional<double> &value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

// Rows by id, a few hundred a statement: a post usually removes one, a day's expiry up to a day's
// headlines.
void deleteRows(const QSqlDatabase &db, const QString &table, const QVariantList &ids) {
  constexpr qsizetype kPerStatement = 500;
  // 1200 ids make three statements with 500, 500 and 200 marks. An empty list makes none, which
  // avoids an empty IN ().
  for (qsizetype first = 0; first < ids.size(); first += kPerStatement) {
    const QVariantList some = ids.mid(first, kPerStatement);
    QStringList marks(some.size(), QStringLiteral("?"));
    QSqlQuery remove = prepared(
        db, QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(table, marks.join(u',')));
    runQuery(remove, some);
  }
}

// Eight random bytes become 16 hex digits. If the generator fails, this throws instead of building
// a label from a buffer that was never filled.
QString newLabel() {
  QByteArray bytes(8, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
    throw Error(QStringLiteral("Sem bytes aleatórios para o rótulo da empresa."));
  return QString::fromLatin1(bytes.toHex());
}

} // namespace

DocumentOutcome CompanyStore::saveDocument(const QString &email, const QByteArray &document,
                                           const Headline &headline,
                                           const PresentedKey &presented) {
  DocumentOutcome outcome = DocumentOutcome::Stored;
  database_.write([&](const QSqlDatabase &db) {
    // Read once, so that the document, its headline and the pruning agree on the moment and the
    // day. The day is the date as the clock gives it, while recebido is converted to UTC, so the
    // two can differ around midnight.
    const QDateTime now = clock_.now();
    const QString today = now.date().toString(Qt::ISODate);
    // The company's row stays locked until the commit: posts for one company through several
    // processes are written one after the other.
    QSqlQuery owner =
        prepared(db, QStringLiteral("SELECT cadastrada, chave FROM empresas WHERE email = ?") +
                         QLatin1String(database_.lockingRead()));
    runQuery(owner, {key(email)});
    // Refuses unknown companies and also rows made by approve, which have cadastrada = 0 until a
    // registration arrives.
    if (!owner.next() || !owner.value(0).toBool()) {
      outcome = DocumentOutcome::NotRegistered;
      return;
    }
    const QString bound = owner.value(1).toString();
    // The key is compared once one is bound; an empty chave lets the post through.
    if (!bound.isEmpty() && !presented.matches(bound)) {
      outcome = DocumentOutcome::WrongKey;
      return;
    }
    QSqlQuery insert = prepared(db, "INSERT INTO documentos (email, recebido, dia, vendas_dia,"
                                    " corpo) VALUES (?, ?, ?, ?, ?)");
    runQuery(insert,
             {key(email), timeText(now), today, nullWhenMissing(headline.daySales), document});
    // Taken before the next insert, because some drivers report the connection's latest id rather
    // than this query's.
    const qint64 stored = insert.lastInsertId().toLongLong();
    // The headline has a row of its own, apart from the document's body, so the two tables can be
    // pruned by different steps.
    QSqlQuery arrival = prepared(db, "INSERT INTO chegadas (email, recebido, dia, vendas_dia,"
                                     " lucro_dia) VALUES (?, ?, ?, ?, ?)");
    runQuery(arrival, {key(email), timeText(now), today, nullWhenMissing(headline.daySales),
                       nullWhenMissing(headline.dayProfit)});
    prune(db, email, now.date(), stored);
    outcome = DocumentOutcome::Stored;
  });
  return outcome;
}

// Runs inside the caller's write. The values are bound by name, and each pruning statement uses
// whichever of them it needs.
void CompanyStore::prune(const QSqlDatabase &db, const QString &email, const QDate &today,
                         qint64 document) const {
  std::vector<std::pair<QString, QVariant>> values{
      {QStringLiteral(":email"), key(email)},
      {QStringLiteral(":dia"), today.toString(Qt::ISODate)},
      {QStringLiteral(":mais_antigo"), today.addDays(-kHistoryDays).toString(Qt::ISODate)},
      {QStringLiteral(":por_dia"), kPostsPerDay},
      {QStringLiteral(":documento"), document},
  };
  // Binds just the names that occur in the statement. The test is a plain substring search, so a
  // new name must not be the beginning of another one. The list is captured by reference, which
  // lets the later steps see :excedente.
  const auto bound = [&](const char *statement) {
    QSqlQuery query = prepared(db, statement);
    for (const auto &[name, value] : values)
      if (QLatin1String(statement).contains(name))
        query.bindValue(name, value);
    runQuery(query);
    return query;
  };
  // Has to run before the steps, because its result becomes their :excedente; no row counts as 0.
  QSqlQuery beyond = bound(kHeadlinesBeyondADay);
  values.emplace_back(QStringLiteral(":excedente"),
                      beyond.next() ? beyond.value(0).toLongLong() : qint64(0));
  // The steps run in the order of the list, each selecting from what the earlier ones left. The
  // ids are read completely before the first delete, so no row is removed while its own query is
  // still being read.
  for (const PruningStep &step : kHistoryPruning) {
    QSqlQuery rows = bound(step.rows);
    QVariantList ids;
    while (rows.next())
      ids.append(rows.value(0));
    deleteRows(db, QLatin1String(step.table), ids);
  }
}

// Writes only if the row is still as the caller saw it when deciding; write.basis holds that
// state, and no basis means that no row was seen. A false result means nothing was written, and
// the caller has to read again before another attempt.
bool CompanyStore::saveRegistration(const Registration &r, const RegistrationWrite &write) {
  bool saved = false;
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery current =
        prepared(db, QStringLiteral("SELECT senha, chave FROM empresas WHERE email = ?") +
                         QLatin1String(database_.lockingRead()));
    runQuery(current, {key(r.email)});
    const bool exists = current.next();
    // The company appeared or vanished in the meantime. Past this check basis is set exactly when
    // the row exists, which the dereferences below rely on.
    if (exists != write.basis.has_value())
      return;
    // A password or key changed since the read would be overwritten by values based on the old
    // state. A NULL chave compares as an empty text.
    if (exists && (current.value(0).toString() != write.basis->passwordHash ||
                   current.value(1).toString() != write.basis->keyDigest))
      return;
    // An empty hash means keep the stored one; the key below follows the same rule. For a new
    // company the given values are used as they are, empty or not.
    const QString password =
        write.passwordHash.isEmpty() && exists ? write.basis->passwordHash : write.passwordHash;
    const QString boundKey =
        write.keyDigest.isEmpty() && exists ? write.basis->keyDigest : write.keyDigest;
    if (!exists) {
      // A new row starts with senha_inicial = 1, cleared when changePassword succeeds, and gets
      // its random label here.
      QSqlQuery insert = prepared(
          db, "INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
              " senha_inicial, recebido, chave, cadastrada, rotulo)"
              " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?)");
      runQuery(insert, {key(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password,
                        timeText(clock_.now()), nullWhenEmpty(boundKey), newLabel()});
    } else {
      // A key bound anew closes the owner's window for a new installation.
      const bool sameKey = boundKey == write.basis->keyDigest;
      // The CASE has no ELSE, so a changed key yields NULL and the window ends, while the same key
      // leaves it open. cadastrada = 1 also completes a row that approve created. senha_inicial
      // and rotulo are left as they were.
      QSqlQuery update = prepared(
          db, "UPDATE empresas SET cnpj = ?, razao_social = ?, fantasia = ?, proprietario = ?,"
              " senha = ?, recebido = ?, cadastrada = 1, chave = ?, nova_instalacao_ate = CASE"
              " WHEN ? = 1 THEN nova_instalacao_ate END WHERE email = ?");
      runQuery(update,
               {r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password, timeText(clock_.now()),
                nullWhenEmpty(boundKey), int(sameKey), key(r.email)});
    }
    saved = true;
  });
  return saved;
}

bool CompanyStore::changePassword(const QString &email, const QString &oldHash,
                                  const QString &newHash, const QString &keptSession) {
  bool changed = false;
  database_.write([&](const QSqlDatabase &db) {
    // The old hash in the WHERE clause makes check and change one step: of two changes starting
    // from the same password, the second finds no row and returns false.
    QSqlQuery update = prepared(
        db, "UPDATE empresas SET senha = ?, senha_inicial = 0 WHERE email = ? AND senha = ?");
    runQuery(update, {newHash, key(email), oldHash});
    changed = update.numRowsAffected() == 1;
    if (!changed)
      return;
    // Sessions are stored under the token's digest, so the kept token is digested before it is
    // compared. Other sessions of the company end, and the kept one no longer has to change the
    // password.
    const QString kept = sessionTokenDigest(keptSession);
    QSqlQuery others = prepared(db, "DELETE FROM sessoes WHERE email = ? AND token <> ?");
    runQuery(others, {key(email), kept});
    QSqlQuery changer = prepared(db, "UPDATE sessoes SET trocar_senha = 0 WHERE token = ?");
    runQuery(changer, {kept});
  });
  return changed;
}

void CompanyStore::openNewInstallation(const QString &email, const QDateTime &until) {
  database_.write([&](const QSqlDatabase &db) {
    // Replaces an earlier window, open or past. An unknown e-mail matches no row and goes
    // unreported.
    QSqlQuery update = prepared(db, "UPDATE empresas SET nova_instalacao_ate = ? WHERE email = ?");
    runQuery(update, {timeText(until), key(email)});
  });
}

// Three cases: an unknown e-mail gets a new row that is not yet registered, a row still on its
// initial password gets the new hash, and a row whose password was already changed stays untouched
// and gives false.
bool CompanyStore::approve(const QString &email, const QString &claimHash) {
  bool approved = false;
  database_.write([&](const QSqlDatabase &db) {
    QSqlQuery current =
        prepared(db, QStringLiteral("SELECT senha_inicial FROM empresas WHERE email = ?") +
                         QLatin1String(database_.lockingRead()));
    runQuery(current, {key(email)});
    if (!current.next()) {
      QSqlQuery insert = prepared(db, "INSERT INTO empresas (email, senha, senha_inicial,"
                                      " recebido, cadastrada, rotulo) VALUES (?, ?, 1, ?, 0, ?)");
      runQuery(insert, {key(email), claimHash, timeText(clock_.now()), newLabel()});
    } else if (current.value(0).toBool()) {
      QSqlQuery update = prepared(db, "UPDATE empresas SET senha = ? WHERE email = ?");
      runQuery(update, {claimHash, key(email)});
    } else {
      return;
    }
    approved = true;
  });
  return approved;
}

std::optional<Account> CompanyStore::account(const QString &email) const {
  std::optional<Account> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(db, "SELECT senha, senha_inicial, cadastrada, chave,"
                                   " nova_instalacao_ate FROM empresas WHERE email = ?");
    runQuery(query, {key(email)});
    // A company that is not stored gives an empty result; NULL in nova_instalacao_ate gives an
    // invalid time, which the page reads as no window.
    if (query.next())
      found = Account{key(email),
                      query.value(0).toString(),
                      query.value(1).toBool(),
                      query.value(2).toBool(),
                      query.value(3).toString(),
                      query.value(4).isNull() ? QDateTime() : parseTime(query.value(4))};
  });
  return found;
}

std::optional<Registration> CompanyStore::registration(const QString &email) const {
  std::optional<Registration> found;
  database_.read([&](const QSqlDatabase &db) {
    // Rows created by approve alone have no company data yet and are left out by cadastrada = 1.
    // The column order must match readRegistration.
    QSqlQuery query =
        prepared(db, "SELECT cnpj, razao_social, fantasia, proprietario, email, recebido"
                     " FROM empresas WHERE email = ? AND cadastrada = 1");
    runQuery(query, {key(email)});
    if (query.next())
      found = readRegistration(query);
  });
  return found;
}

std::optional<StoredDocument> CompanyStore::lastDocument(const QString &email) const {
  std::optional<StoredDocument> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(db, kLastDocument);
    runQuery(query, {key(email)});
    // The statement must give id, recebido and length first, as readIdentity expects, and the body
    // as the fourth column.
    if (query.next())
      found = StoredDocument{query.value(3).toByteArray(), parseTime(query.value(1)),
                             readIdentity(query)};
  });
  return found;
}

std::optional<DocumentIdentity> CompanyStore::lastDocumentIdentity(const QString &email) const {
  std::optional<DocumentIdentity> found;
  database_.read([&](const QSqlDatabase &db) {
    // Has to pick the same row as kLastDocument, or the identity would not describe the document
    // that lastDocument returns.
    QSqlQuery query = prepared(db, kLastDocumentIdentity);
    runQuery(query, {key(email)});
    if (query.next())
      found = readIdentity(query);
  });
  return found;
}

QList<QDateTime> CompanyStore::arrivals(const QString &email, int count) const {
  QList<QDateTime> found;
  database_.read([&](const QSqlDatabase &db) {
    // The order comes from the statement. checkArrivals takes the first entry as the newest, so a
    // list meant for it must run from newest to oldest.
    QSqlQuery query = prepared(db, kArrivals);
    runQuery(query, {key(email), count});
    while (query.next())
      found.append(parseTime(query.value(0)));
  });
  return found;
}

QList<DaySales> CompanyStore::dailySales(const QString &email) const {
  QList<DaySales> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(db, kDailySales);
    runQuery(query, {key(email)});
    while (query.next())
      found.append(
          {QDate::fromString(query.value(0).toString(), Qt::ISODate), query.value(1).toDouble()});
  });
  return found;
}

// Day and time are written the same way as in saveDocument, so they can be compared with the
// stored columns.
std::optional<Headline> CompanyStore::headlineAt(const QString &email, const QDateTime &at) const {
  std::optional<Headline> found;
  database_.read([&](const QSqlDatabase &db) {
    QSqlQuery query = prepared(db, kHeadlineAt);
    runQuery(query, {key(email), at.date().toString(Qt::ISODate), timeText(at)});
    // Reads the current row, so it may be called only after next() has succeeded.
    const auto figure = [&](int column) {
      return query.value(column).isNull() ? std::nullopt
                                          : std::optional<double>(query.value(column).toDouble());
    };
    if (query.next())
      found = Headline{figure(0), figure(1)};
  });
  return found;
}

QList<Company> CompanyStore::companies() const {
  QStringList emails;
  database_.read([&](const QSqlDatabase &db) {
    // UNION drops duplicates and adds e-mails that have documents but no company row; those come
    // out with registered left at its default.
    QSqlQuery query =
        prepared(db, "SELECT email FROM empresas UNION SELECT email FROM documentos ORDER BY 1");
    runQuery(query);
    while (query.next())
      emails.append(query.value(0).toString());
  });
  QList<Company> found;
  // Runs after the first read has ended, because lastDocument and registration each open a read of
  // their own. The list is therefore not one snapshot: a post in between can show up in later
  // entries.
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

QList<DocumentAge> CompanyStore::documentAges() const {
  QList<DocumentAge> found;
  database_.read([&](const QSqlDatabase &db) {
    // Identifies companies by their label, not by e-mail. The newest document is the one with the
    // highest id; a company without any gives NULL and is skipped below.
    QSqlQuery query = prepared(
        db, "SELECT rotulo, (SELECT recebido FROM documentos WHERE documentos.email ="
            " empresas.email ORDER BY id DESC LIMIT 1) FROM empresas WHERE rotulo IS NOT NULL");
    runQuery(query);
    while (query.next())
      if (!query.value(1).isNull())
        found.append({query.value(0).toString(), parseTime(query.value(1))});
  });
  return found;
}

} // namespace pontelo::service

#include "company_store.h"

#include "common/error.h"
#include "document_procedure.h"
#include "page_queries.h"
#include "post_statements.h"
#include "session_token.h"

#include <QSqlQuery>
#include <QVariant>
#include <openssl/rand.h>

namespace pontelo::service {
namespace {

QString key(const QString &email) {
  return email.trimmed().toLower();
}

QString timeText(const QDateTime &at) {
  return at.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parseTime(const QVariant &text) {
  return QDateTime::fromString(text.toString(), Qt::ISODateWithMs).toLocalTime();
}

Registration readRegistration(const Rows &row) {
  return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
          row.value(3).toString(), row.value(4).toString(), QString(),
          parseTime(row.value(5))};
}

// Columns id, recebido, length(corpo), versao first; of a kept statement's rows or of one run once.
template <class Row> DocumentIdentity readIdentity(const Row &row) {
  return {row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toLongLong(),
          row.value(3).toLongLong()};
}

QVariant nullWhenEmpty(const QString &text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant nullWhenMissing(const std::optional<double> &value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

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
  if (database_.location().kind == StoreLocation::Kind::MariaDB)
    return saveInOneCall(email, document, headline, presented);
  DocumentOutcome outcome = DocumentOutcome::Stored;
  // SQLite's writers take the file one at a time: posts for one company through several processes
  // are written one after the other.
  database_.write([&](StoreConnection &db) {
    const QString company = key(email);
    const QDateTime now = clock_.now();
    const QString today = now.date().toString(Qt::ISODate);
    int headlines = 0;
    {
      Rows owner = db.run(kPostingCompany, {company});
      if (!owner.next() || !owner.value(0).toBool()) {
        outcome = DocumentOutcome::NotRegistered;
        return;
      }
      const QString bound = owner.value(1).toString();
      if (!bound.isEmpty() && !presented.matches(bound)) {
        outcome = DocumentOutcome::WrongKey;
        return;
      }
      if (owner.value(2).toString() == today)
        headlines = owner.value(3).toInt();
      else
        headlines = startDay(db, company, now.date());
    }
    db.run(kNewHeadline, {company, timeText(now), today, nullWhenMissing(headline.daySales),
                          nullWhenMissing(headline.dayProfit)});
    if (++headlines > kPostsPerDay) {
      db.run(kDaysOldestHeadline, {company, today});
      headlines = kPostsPerDay;
    }
    db.run(kCountedHeadlines, {today, headlines, company});
    const QVariant sales = nullWhenMissing(headline.daySales);
    if (db.run(kRewrittenDocument, {timeText(now), sales, document, company, today})
            .rowsAffected() == 0)
      db.run(kNewDocument, {company, timeText(now), today, sales, document});
    outcome = DocumentOutcome::Stored;
  });
  return outcome;
}

DocumentOutcome CompanyStore::saveInOneCall(const QString &email, const QByteArray &document,
                                            const Headline &headline,
                                            const PresentedKey &presented) const {
  DocumentOutcome outcome = DocumentOutcome::Stored;
  database_.writeInOneStatement([&](StoreConnection &db) {
    const QDateTime now = clock_.now();
    const QDate today = now.date();
    // A refusal is caught here, inside the work, so that the connection is kept: the procedure
    // rolled back before raising it.
    try {
      db.run(kSaveDocumentCall, {key(email), nullWhenEmpty(presented.digest()), timeText(now),
                                 today.toString(Qt::ISODate), nullWhenMissing(headline.daySales),
                                 nullWhenMissing(headline.dayProfit), document,
                                 today.addDays(-kHistoryDays).toString(Qt::ISODate), kPostsPerDay});
      outcome = DocumentOutcome::Stored;
    } catch (const StoreError &e) {
      if (e.code() == kNotRegisteredCode)
        outcome = DocumentOutcome::NotRegistered;
      else if (e.code() == kWrongKeyCode)
        outcome = DocumentOutcome::WrongKey;
      else
        throw;
    }
  });
  return outcome;
}

int CompanyStore::startDay(StoreConnection &db, const QString &company, const QDate &day) const {
  const QString oldest = day.addDays(-kHistoryDays).toString(Qt::ISODate);
  db.run(kOldDocuments, {company, oldest});
  db.run(kOldHeadlines, {company, oldest});
  Rows counted = db.run(kDaysHeadlines, {company, day.toString(Qt::ISODate)});
  return counted.next() ? counted.value(0).toInt() : 0;
}

bool CompanyStore::saveRegistration(const Registration &r, const RegistrationWrite &write) {
  bool saved = false;
  database_.write([&](StoreConnection &db) {
    Rows current = db.run(QStringLiteral("SELECT senha, chave FROM empresas WHERE email = ?") +
                              QLatin1String(database_.lockingRead()),
                          {key(r.email)});
    const bool exists = current.next();
    if (exists != write.basis.has_value())
      return;
    if (exists && (current.value(0).toString() != write.basis->passwordHash ||
                   current.value(1).toString() != write.basis->keyDigest))
      return;
    const QString password =
        write.passwordHash.isEmpty() && exists ? write.basis->passwordHash : write.passwordHash;
    const QString boundKey =
        write.keyDigest.isEmpty() && exists ? write.basis->keyDigest : write.keyDigest;
    if (!exists) {
      db.run("INSERT INTO empresas (email, cnpj, razao_social, fantasia, proprietario, senha,"
             " senha_inicial, recebido, chave, cadastrada, rotulo)"
             " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?)",
             {key(r.email), r.cnpj, r.razaoSocial, r.fantasia, r.proprietario, password,
              timeText(clock_.now()), nullWhenEmpty(boundKey), newLabel()});
    } else {
      // A key bound anew closes the owner's window for a new installation.
      const bool sameKey = boundKey == write.basis->keyDigest;
      db.run("UPDATE empresas SET cnpj = ?, razao_social = ?, fantasia = ?, proprietario = ?,"
             " senha = ?, recebido = ?, cadastrada = 1, chave = ?, nova_instalacao_ate = CASE"
             " WHEN ? = 1 THEN nova_instalacao_ate END WHERE email = ?",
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
  database_.write([&](StoreConnection &db) {
    changed =
        db.run("UPDATE empresas SET senha = ?, senha_inicial = 0 WHERE email = ? AND senha = ?",
               {newHash, key(email), oldHash})
            .rowsAffected() == 1;
    if (!changed)
      return;
    const QString kept = sessionTokenDigest(keptSession);
    db.run("DELETE FROM sessoes WHERE email = ? AND token <> ?", {key(email), kept});
    db.run("UPDATE sessoes SET trocar_senha = 0 WHERE token = ?", {kept});
  });
  return changed;
}

void CompanyStore::openNewInstallation(const QString &email, const QDateTime &until) {
  database_.write([&](StoreConnection &db) {
    db.run("UPDATE empresas SET nova_instalacao_ate = ? WHERE email = ?",
           {timeText(until), key(email)});
  });
}

bool CompanyStore::approve(const QString &email, const QString &claimHash) {
  bool approved = false;
  database_.write([&](StoreConnection &db) {
    Rows current = db.run(QStringLiteral("SELECT senha_inicial FROM empresas WHERE email = ?") +
                              QLatin1String(database_.lockingRead()),
                          {key(email)});
    if (!current.next()) {
      db.run("INSERT INTO empresas (email, senha, senha_inicial, recebido, cadastrada, rotulo)"
             " VALUES (?, ?, 1, ?, 0, ?)",
             {key(email), claimHash, timeText(clock_.now()), newLabel()});
    } else if (current.value(0).toBool()) {
      db.run("UPDATE empresas SET senha = ? WHERE email = ?", {claimHash, key(email)});
    } else {
      return;
    }
    approved = true;
  });
  return approved;
}

std::optional<Account> CompanyStore::account(const QString &email) const {
  std::optional<Account> found;
  database_.read([&](StoreConnection &db) {
    Rows row = db.run("SELECT senha, senha_inicial, cadastrada, chave, nova_instalacao_ate"
                      " FROM empresas WHERE email = ?",
                      {key(email)});
    if (row.next())
      found = Account{key(email),
                      row.value(0).toString(),
                      row.value(1).toBool(),
                      row.value(2).toBool(),
                      row.value(3).toString(),
                      row.value(4).isNull() ? QDateTime() : parseTime(row.value(4))};
  });
  return found;
}

std::optional<Registration> CompanyStore::registration(const QString &email) const {
  std::optional<Registration> found;
  database_.read([&](StoreConnection &db) {
    Rows row = db.run("SELECT cnpj, razao_social, fantasia, proprietario, email, recebido"
                      " FROM empresas WHERE email = ? AND cadastrada = 1",
                      {key(email)});
    if (row.next())
      found = readRegistration(row);
  });
  return found;
}

std::optional<StoredDocument> CompanyStore::lastDocument(const QString &email) const {
  std::optional<StoredDocument> found;
  database_.read([&](StoreConnection &db) {
    QSqlQuery row = db.runOnce(QLatin1String(kLastDocument), {key(email)});
    if (row.next())
      found =
          StoredDocument{row.value(4).toByteArray(), parseTime(row.value(1)), readIdentity(row)};
  });
  return found;
}

std::optional<DocumentIdentity> CompanyStore::lastDocumentIdentity(const QString &email) const {
  std::optional<DocumentIdentity> found;
  database_.read([&](StoreConnection &db) {
    Rows row = db.run(kLastDocumentIdentity, {key(email)});
    if (row.next())
      found = readIdentity(row);
  });
  return found;
}

QList<QDateTime> CompanyStore::arrivals(const QString &email, int count) const {
  QList<QDateTime> found;
  database_.read([&](StoreConnection &db) {
    Rows rows = db.run(kArrivals, {key(email), count});
    while (rows.next())
      found.append(parseTime(rows.value(0)));
  });
  return found;
}

QList<DaySales> CompanyStore::dailySales(const QString &email) const {
  QList<DaySales> found;
  database_.read([&](StoreConnection &db) {
    Rows rows = db.run(kDailySales, {key(email)});
    while (rows.next())
      found.append(
          {QDate::fromString(rows.value(0).toString(), Qt::ISODate), rows.value(1).toDouble()});
  });
  return found;
}

std::optional<Headline> CompanyStore::headlineAt(const QString &email, const QDateTime &at) const {
  std::optional<Headline> found;
  database_.read([&](StoreConnection &db) {
    Rows row = db.run(kHeadlineAt, {key(email), at.date().toString(Qt::ISODate), timeText(at)});
    const auto figure = [&](int column) {
      return row.value(column).isNull() ? std::nullopt
                                        : std::optional<double>(row.value(column).toDouble());
    };
    if (row.next())
      found = Headline{figure(0), figure(1)};
  });
  return found;
}

QList<Company> CompanyStore::companies() const {
  QStringList emails;
  database_.read([&](StoreConnection &db) {
    Rows rows = db.run("SELECT email FROM empresas UNION SELECT email FROM documentos ORDER BY 1");
    while (rows.next())
      emails.append(rows.value(0).toString());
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

QList<DocumentAge> CompanyStore::documentAges() const {
  QList<DocumentAge> found;
  database_.read([&](StoreConnection &db) {
    Rows rows = db.run("SELECT rotulo, (SELECT recebido FROM documentos WHERE documentos.email ="
                       " empresas.email ORDER BY id DESC LIMIT 1) FROM empresas"
                       " WHERE rotulo IS NOT NULL");
    while (rows.next())
      if (!rows.value(1).isNull())
        found.append({rows.value(0).toString(), parseTime(rows.value(1))});
  });
  return found;
}

} // namespace pontelo::service

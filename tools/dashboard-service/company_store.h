#pragma once

#include "common/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <mutex>
#include <optional>

namespace pontelo::service {

struct Registration {
  QString cnpj;
  QString razaoSocial;
  QString fantasia;
  QString proprietario;
  QString email;
  QString passwordHash; // never the password itself
  QDateTime receivedAt;
};

struct Account {
  QString email;
  QString passwordHash;
  // Still the password every installation of the program sends: it must be changed at login.
  bool initialPassword = true;
};

struct StoredDocument {
  QByteArray body;
  QDateTime receivedAt;
};

// The sales of one day, from the last document received that day.
struct DaySales {
  QDate day;
  double amount = 0;
};

struct Company {
  QString email;
  QByteArray lastDocument; // empty until the first accepted document
  QDateTime documentReceivedAt;
  bool registered = false;
  Registration registration;
};

// Companies, their panel passwords and their documents in one SQLite file. Every write is one
// transaction, so a full disk or a crash leaves the previous state whole. Documents are kept for
// kHistoryDays: all of today's, and the last of each earlier day.
class CompanyStore final {
public:
  static constexpr int kHistoryDays = 31;

  CompanyStore(QString folder, const Clock &clock);
  // Closes the connections of every thread; only once no thread uses the store any more.
  ~CompanyStore();
  CompanyStore(const CompanyStore &) = delete;
  CompanyStore &operator=(const CompanyStore &) = delete;

  // Raises Error when it could not be stored; nothing of it is then kept.
  void saveDocument(const QString &email, const QByteArray &document,
                    std::optional<double> daySales);
  // Stores the registration with its password hash when the account does not exist or still has
  // its initial password (expectedHash empty), or when the stored hash is expectedHash; the
  // initial-password mark is kept. False when refused.
  bool saveRegistration(const Registration &registration, const QString &expectedHash);
  // Replaces the password when the stored hash is still oldHash; the password is no longer the
  // initial one.
  bool changePassword(const QString &email, const QString &oldHash, const QString &newHash);

  std::optional<Account> account(const QString &email) const;
  std::optional<Registration> registration(const QString &email) const;
  std::optional<StoredDocument> lastDocument(const QString &email) const;
  // When the most recent documents arrived, newest first.
  QList<QDateTime> arrivals(const QString &email, int count) const;
  // Oldest day first.
  QList<DaySales> dailySales(const QString &email) const;
  // Every company that posted a document or registered, by e-mail, with its last document.
  QList<Company> companies() const;

private:
  QSqlDatabase connection() const;
  QString path_;
  QString connectionPrefix_; // unique to this store
  const Clock &clock_;
  // SQLite serialises writers itself; this keeps a writer from meeting a busy file.
  mutable std::mutex writeMutex_;
};

} // namespace pontelo::service

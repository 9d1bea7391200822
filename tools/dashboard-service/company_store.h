#pragma once

#include "common/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <mutex>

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

struct Company {
  QString email;
  QByteArray lastDocument; // empty until the first accepted document
  QDateTime documentReceivedAt;
  bool registered = false;
  Registration registration;
};

// One folder per company, named by a digest of its lower-case e-mail so that no posted text ever
// becomes part of a path. Writes replace whole files, so a reader never sees half a document.
class CompanyStore final {
public:
  CompanyStore(QString folder, const Clock &clock);

  void saveDocument(const QString &email, const QByteArray &document);
  void saveRegistration(Registration registration);
  // Every company that posted a document or registered, by e-mail.
  QList<Company> companies() const;

private:
  QString companyFolder(const QString &email) const;

  QString folder_;
  const Clock &clock_;
  mutable std::mutex mutex_;
};

} // namespace pontelo::service

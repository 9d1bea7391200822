#include "company_store.h"

#include "common/atomic_file.h"
#include "common/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace pontelo::service {
namespace {

const QString kEmailFile = QStringLiteral("email.txt");
const QString kDocumentFile = QStringLiteral("documento.json");
const QString kDocumentTimeFile = QStringLiteral("documento-recebido.txt");
const QString kRegistrationFile = QStringLiteral("cadastro.json");

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime parseTime(const QByteArray &text) {
  return QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
}

QByteArray timeText(const QDateTime &at) {
  return at.toString(Qt::ISODate).toUtf8();
}

Registration readRegistration(const QByteArray &text) {
  const QJsonObject o = QJsonDocument::fromJson(text).object();
  return {o.value(u"CNPJ").toString(),
          o.value(u"razao_social").toString(),
          o.value(u"fantasia").toString(),
          o.value(u"proprietario").toString(),
          o.value(u"email").toString(),
          o.value(u"senha").toString(),
          parseTime(o.value(u"recebido").toString().toUtf8())};
}

QByteArray registrationText(const Registration &r) {
  const QJsonObject o{{QStringLiteral("CNPJ"), r.cnpj},
                      {QStringLiteral("razao_social"), r.razaoSocial},
                      {QStringLiteral("fantasia"), r.fantasia},
                      {QStringLiteral("proprietario"), r.proprietario},
                      {QStringLiteral("email"), r.email},
                      {QStringLiteral("senha"), r.passwordHash},
                      {QStringLiteral("recebido"), QString::fromUtf8(timeText(r.receivedAt))}};
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace

CompanyStore::CompanyStore(QString folder, const Clock &clock)
    : folder_(std::move(folder)), clock_(clock) {
  if (!QDir().mkpath(folder_))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder_));
}

QString CompanyStore::companyFolder(const QString &email) const {
  const QByteArray key = email.trimmed().toLower().toUtf8();
  const QString name =
      QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
  const QString path = QDir(folder_).filePath(name);
  if (!QDir().mkpath(path))
    throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(path));
  replaceFileContents(QDir(path).filePath(kEmailFile), email.trimmed().toLower().toUtf8());
  return path;
}

void CompanyStore::saveDocument(const QString &email, const QByteArray &document) {
  const std::lock_guard lock(mutex_);
  const QDir dir(companyFolder(email));
  replaceFileContents(dir.filePath(kDocumentFile), document);
  replaceFileContents(dir.filePath(kDocumentTimeFile), timeText(clock_.now()));
}

void CompanyStore::saveRegistration(Registration registration) {
  const std::lock_guard lock(mutex_);
  registration.receivedAt = clock_.now();
  const QDir dir(companyFolder(registration.email));
  replaceFileContents(dir.filePath(kRegistrationFile), registrationText(registration));
}

QList<Company> CompanyStore::companies() const {
  const std::lock_guard lock(mutex_);
  QList<Company> found;
  const QDir root(folder_);
  for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir dir(root.filePath(name));
    Company company;
    company.email = QString::fromUtf8(readFile(dir.filePath(kEmailFile)));
    company.lastDocument = readFile(dir.filePath(kDocumentFile));
    company.documentReceivedAt = parseTime(readFile(dir.filePath(kDocumentTimeFile)));
    company.registered = dir.exists(kRegistrationFile);
    if (company.registered)
      company.registration = readRegistration(readFile(dir.filePath(kRegistrationFile)));
    found.append(company);
  }
  std::sort(found.begin(), found.end(),
            [](const Company &a, const Company &b) { return a.email < b.email; });
  return found;
}

} // namespace pontelo::service

#include "settings/installation_secret.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/private_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace pontelo {
namespace {

constexpr qsizetype kSecretBytes = 32;

QByteArray newSecret() {
  QByteArray secret(kSecretBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(secret.begin(), secret.end());
  return secret;
}

QByteArray read(const QString &path, QFile &file) {
  if (const std::optional<QString> exposed = exposedSecret(path))
    throw Error(QStringLiteral("O arquivo %1 %2.").arg(path, *exposed));
  if (!file.open(QIODevice::ReadOnly))
    throw Error(
        QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
  const QByteArray text = file.read(2 * kSecretBytes + 2).trimmed();
  const QByteArray secret = QByteArray::fromHex(text);
  if (text.size() != 2 * kSecretBytes || secret.size() != kSecretBytes ||
      secret.toHex() != text.toLower())
    throw Error(QStringLiteral("O arquivo %1 está danificado. Apague-o para gerar uma chave nova; "
                               "o dono do painel precisa então liberar uma nova instalação.")
                    .arg(path));
  return secret;
}

} // namespace

InstallationSecret::InstallationSecret(const QString &settingsFolder)
    : path_(fileIn(settingsFolder)) {}

QString InstallationSecret::fileIn(const QString &settingsFolder) {
  return QDir(settingsFolder).filePath(QStringLiteral("instalacao.chave"));
}

QByteArray InstallationSecret::value() {
  if (!value_.isEmpty())
    return value_;
  QFile file(path_);
  if (file.exists()) {
    value_ = read(path_, file);
  } else {
    const QByteArray secret = newSecret();
    replaceFileContents(path_, secret.toHex() + '\n',
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set only after the write, so a write that throws leaves no secret in memory that the file
    // lacks.
    value_ = secret;
  }
  return value_;
}

} // namespace pontelo

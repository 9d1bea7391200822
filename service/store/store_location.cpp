#include "store_location.h"

#include "common/error.h"
#include "common/private_file.h"
#include "start_file.h"

#include <QFile>
#include <QUrl>

namespace pontelo::service {

StoreLocation StoreLocation::sqlite(const QString &folder) {
  StoreLocation location;
  location.folder = folder;
  return location;
}

StoreLocation StoreLocation::mariadb(const QString &url, const QString &password) {
  const QUrl parsed(url, QUrl::StrictMode);
  const QString database = parsed.path().mid(1);
  if (!parsed.isValid() || parsed.scheme() != u"mariadb" || parsed.host().isEmpty() ||
      parsed.userName().isEmpty() || database.isEmpty() || database.contains(u'/') ||
      !parsed.password().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
    throw Error(
        QStringLiteral("--store %1 não é mariadb://usuário@servidor:porta/banco.").arg(url));
  StoreLocation location;
  location.kind = Kind::MariaDB;
  location.host = parsed.host();
  location.port = parsed.port(3306);
  location.user = parsed.userName();
  location.database = database;
  location.password = password;
  return location;
}

QString StoreLocation::describe() const {
  if (kind == Kind::SQLite)
    return QStringLiteral("sqlite:%1").arg(folder);
  return QStringLiteral("mariadb://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString readPasswordFile(const QString &path, const char *option) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(startFileProblem(path, file.errorString(), option));
  if (const std::optional<QString> exposed = exposedSecret(path))
    throw Error(startFileProblem(path, *exposed, option));
  // A file of a few bytes; more is not a password file.
  const QByteArray text = file.read(4096);
  return QString::fromUtf8(text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n')))
      .remove(u'\r');
}

} // namespace pontelo::service

/*
 * Builds the StoreLocation that storeEngineAt() chooses an engine by, and reads a password from
 * its file. sqlite() takes the folder as given, while mariadb() takes apart a URL that may list
 * several servers and raises Error at the first one that does not parse. describe() turns a
 * location back into text and leaves the password out.
 */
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

// Each server of the list is read as the only one of a URL, so that each is checked alike.
StoreLocation StoreLocation::mariadb(const QString &url, const QString &password) {
  const QString scheme = QStringLiteral("mariadb://");
  const qsizetype at = url.indexOf(u'@');
  // Searched from after the @, so the scheme's own slashes are not taken for the one before the
  // database. With u@a:3307,b/painel after the scheme, the account is u, the servers are a:3307
  // and b, and the rest is /painel.
  const qsizetype slash = url.indexOf(u'/', at + 1);
  const QString account = url.mid(scheme.size(), at - scheme.size());
  StoreLocation location;
  location.kind = Kind::MariaDB;
  location.password = password;
  const QStringList servers = url.mid(at + 1, slash - at - 1).split(u',');
  // Splitting an empty text still gives one empty entry, so the checks below run even when no
  // server is named.
  for (const QString &server : servers) {
    const QUrl parsed(scheme + account + u'@' + server + url.mid(slash), QUrl::StrictMode);
    const QString database = parsed.path().mid(1);
    if (!url.startsWith(scheme) || at < 0 || slash < 0 || !parsed.isValid() ||
        parsed.host().isEmpty() || parsed.userName().isEmpty() || database.isEmpty() ||
        database.contains(u'/') || !parsed.password().isEmpty() || parsed.hasQuery() ||
        parsed.hasFragment())
      throw Error(QStringLiteral("--store %1 não é mariadb://usuário@servidor:porta/banco (ou "
                                 "mariadb://usuário@servidor:porta,servidor:porta/banco).")
                      .arg(url));
    // A server without a port gets 3306. User and database come out the same on each pass.
    location.servers.append({parsed.host(), parsed.port(3306)});
    location.user = parsed.userName();
    location.database = database;
  }
  return location;
}

QString StoreLocation::describe() const {
  if (kind == Kind::SQLite)
    return QStringLiteral("sqlite:%1").arg(folder);
  QStringList named;
  for (const StoreServer &server : servers)
    named.append(QStringLiteral("%1:%2").arg(server.host).arg(server.port));
  return QStringLiteral("mariadb://%1@%2/%3").arg(user, named.join(u','), database);
}

QString readPasswordFile(const QString &path, const char *option) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(startFileProblem(path, file.errorString(), option));
  if (const std::optional<QString> exposed = exposedSecret(path))
    throw Error(startFileProblem(path, *exposed, option));
  // A file of a few bytes; more is not a password file.
  const QByteArray text = file.read(4096);
  // Only the first line counts, without carriage returns: "abc\r\nxyz" gives "abc". Spaces are
  // kept as part of the password.
  return QString::fromUtf8(text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n')))
      .remove(u'\r');
}

} // namespace pontelo::service

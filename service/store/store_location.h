#pragma once

#include <QList>
#include <QString>

namespace pontelo::service {

// One MariaDB server, or one node of a cluster.
struct StoreServer {
  QString host;
  int port = 3306;
};

// Where the service keeps what it keeps: a SQLite file in the data folder (nothing to set up), or
// a MariaDB database that several processes share.
struct StoreLocation {
  enum class Kind { SQLite, MariaDB };
  Kind kind = Kind::SQLite;
  QString folder; // SQLite: the folder of the file
  // MariaDB: the servers (the nodes of one cluster, tried in this order), the account and the
  // database.
  QList<StoreServer> servers;
  QString user;
  QString database;
  QString password; // read from a file, never from the command line

  static StoreLocation sqlite(const QString &folder);
  // mariadb://user@host:port[,host:port...]/database; raises Error when the text is not one.
  static StoreLocation mariadb(const QString &url, const QString &password);
  // Where it is, for the log and the messages; never the password.
  QString describe() const;
};

// The password in a file of the operator's: its first line. The option is the one that names the
// file, for the message when it cannot be used.
QString readPasswordFile(const QString &path, const char *option = "store-password-file");

} // namespace pontelo::service

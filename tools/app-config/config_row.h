#pragma once

#include <QSqlDatabase>
#include <QString>

namespace pontelo::appconfig {

// What the synchroniser needs to reach the web application's database.
struct AppAccess {
  QString server;
  QString database;
  QString user;
  QString password;
};

// Stores the server as it is and the database, user and password enciphered with the key, in the
// first config row (a row 1 is added when the table is empty), and commits. Raises Error.
void writeConfigRow(QSqlDatabase &db, const AppAccess &access, const QString &cipherKey);

} // namespace pontelo::appconfig

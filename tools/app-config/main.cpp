// pontelo-app-config: points the synchroniser of a point-of-sale database at a web application
// database. The secrets come on standard input, one a line, so they never show in a process list.
#include "common/error.h"
#include "common/local_database.h"
#include "config_row.h"
#include "settings/defaults.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char *const Usage =
    "uso: pontelo-app-config <arquivo do banco> <servidor do app> <pasta de pontelo-defaults.ini>\n"
    "Lê da entrada padrão três linhas: o banco, o usuário e a senha do app.\n";

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  using namespace pontelo;
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const QString connection = QStringLiteral("app-config");
  int status = 0;
  try {
    const QString cipherKey = Defaults::load(arguments[2]).cipherKey;
    QTextStream in(stdin);
    appconfig::AppAccess access;
    access.server = arguments[1];
    for (QString *value : {&access.database, &access.user, &access.password})
      if (!in.readLineInto(value))
        throw Error(QStringLiteral("Faltam linhas na entrada: banco, usuário e senha do app"));
    QSqlDatabase db = connectLocalDatabase(embeddedDatabase(arguments[0]), connection);
    appconfig::writeConfigRow(db, access, cipherKey);
    db.close();
  } catch (const Error &e) {
    std::fprintf(stderr, "pontelo-app-config: %s\n", qPrintable(e.message()));
    status = 1;
  }
  QSqlDatabase::removeDatabase(connection);
  return status;
}

// pontelo-gendata: sample data for a freshly created point-of-sale database, dated from today.
#include "common/clock.h"
#include "common/error.h"
#include "common/local_database.h"
#include "gendata_options.h"
#include "shop_fill.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <cstdio>

// Options are parsed before connecting, so a wrong argument never touches the database. An Error
// from any step is printed to stderr and gives exit status 1.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  using namespace pontelo;
  const QString connection = QStringLiteral("gendata");
  int status = 0;
  try {
    const gendata::GenOptions options =
        gendata::parseGenOptions(app.arguments().mid(1), SystemClock().today());
    // Declared inside the try block so that this handle is gone before removeDatabase, which Qt
    // requires to be called with no connection object still in use.
    QSqlDatabase db = connectLocalDatabase(options.database, connection);
    const int sales = gendata::fillShop(db, options.size, options.today, options.years);
    db.close();
    std::printf("%d vendas até %s em %s\n", sales, qPrintable(options.today.toString(Qt::ISODate)),
                qPrintable(options.database.database));
  } catch (const Error &e) {
    std::fprintf(stderr, "pontelo-gendata: %s\n", qPrintable(e.message()));
    status = 1;
  }
  QSqlDatabase::removeDatabase(connection);
  return status;
}

// Runs the stock job over 20 000 products and the payables job over 5 000 payables against the
// MariaDB server that scripts/mariadb-server.sh started, and beside each, the same writes done as
// one bulk statement through the mariadb client (the floor). Prints the median times and their
// ratio.
//
//   mirror_bench [products, 20000] [payables, 5000] [runs, 3] [--day YYYY-MM-DD]
//
// The jobs run for one day (18 December of the year before unless given), the payables due on it.
//
// Needs PONTELO_TEST_MARIADB, PONTELO_TEST_MARIADB_USER and PONTELO_TEST_MARIADB_PASSWORD, as the
// start script prints them.

#include "bench_day.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/error.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "mirror/mirror_jobs.h"
#include "mirror/mirror_periods.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace pontelo {
namespace {

QTextStream out(stdout);

struct Server {
  QString host;
  int port = 0;
  QString user;
  QString password;
};

// Lets the jobs run unattended: a message is printed among the results, and a question is answered
// with no at once instead of waiting for a user.
class NoDialogs final : public Dialogs {
public:
  void showMessage(const QString &text) override { out << text << Qt::endl; }
  bool askYesNo(const QString &, const QString &) override { return false; }
};

void check(bool ok, const QString &what) {
  if (!ok)
    throw Error(what);
}

// For statements whose result is not needed. The error quotes only the first 80 characters, since
// the bulk inserts built here can hold thousands of rows.
void exec(QSqlDatabase &db, const QString &sql) {
  QSqlQuery q(db);
  check(q.exec(sql), sql.left(80) + QStringLiteral(": ") + q.lastError().text());
}

// Creates the Firebird file and its tables in one isql-fb session: the schema follows CREATE
// DATABASE on the same input and so lands in the database just made. The script is sent as UTF-8
// while the database stores WIN1252 by default.
QSqlDatabase createLocal(const QString &path) {
  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/local/schema.sql"));
  check(schema.open(QIODevice::ReadOnly), QStringLiteral("db/local/schema.sql not found"));
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
  check(isql.waitForStarted(), QStringLiteral("isql-fb could not be started"));
  isql.write("CREATE DATABASE '" + QFile::encodeName(path) +
             "' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;\n" + schema.readAll());
  // Marks the end of the script; without it isql-fb would go on waiting for input until the time
  // limit below.
  isql.closeWriteChannel();
  isql.waitForFinished(120000);
  check(isql.exitCode() == 0, QString::fromUtf8(isql.readAllStandardError()));
  LocalDatabaseParams params;
  params.userName = QStringLiteral("SYSDBA");
  params.database = path;
  return connectLocalDatabase(params, QStringLiteral("bench-local"));
}

// Selects no database, because the one for the bench may not exist yet; createAppDatabase picks it
// afterwards with USE on this same connection.
QSqlDatabase connectApp(const Server &server, const QString &name) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
  db.setHostName(server.host);
  db.setPort(server.port);
  db.setUserName(server.user);
  db.setPassword(server.password);
  check(db.open(), db.lastError().text());
  return db;
}

// Starts from an empty database even when an earlier run stopped before its own drop. The USE
// stays in force on admin, so later statements can name tec_products and pagar without a prefix.
void createAppDatabase(QSqlDatabase &admin, const QString &name) {
  exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
  exec(admin, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name));
  exec(admin, QStringLiteral("USE %1").arg(name));
  QFile schema(QStringLiteral(PONTELO_SOURCE_DIR "/db/app/schema.sql"));
  check(schema.open(QIODevice::ReadOnly), QStringLiteral("db/app/schema.sql not found"));
  QStringList lines;
  // Comment lines go before the split, so a semicolon inside one cannot cut a statement in two.
  // The split knows nothing of quotes: the schema must not hold a semicolon within a string or in
  // a comment that follows code on its line.
  for (const QString &line : QString::fromUtf8(schema.readAll()).split(u'\n'))
    if (!line.trimmed().startsWith(QLatin1String("--")))
      lines << line;
  for (const QString &statement : lines.join(u'\n').split(u';'))
    if (!statement.trimmed().isEmpty())
      exec(admin, statement);
}

// Runs one script through the mariadb client; returns the seconds it took.
double clientRun(const Server &server, const QString &database, const QByteArray &script) {
  QProcess client;
  QElapsedTimer timer;
  timer.start();
  // --no-defaults has to be the first option and keeps the user's option files from changing the
  // run. TCP is forced because for the host localhost the client would otherwise use the Unix
  // socket and ignore the port.
  client.start(QStringLiteral("mariadb"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--default-character-set=utf8mb4"),
                QStringLiteral("--protocol=tcp"), QStringLiteral("--host=") + server.host,
                QStringLiteral("--port=") + QString::number(server.port),
                QStringLiteral("--user=") + server.user,
                QStringLiteral("--password=") + server.password, database});
  check(client.waitForStarted(), QStringLiteral("mariadb client could not be started"));
  client.write(script);
  client.closeWriteChannel();
  client.waitForFinished(600000);
  // Read before the exit code is checked, so the figure covers the client's start, its connection
  // and the whole script, but not the handling of its output.
  const double seconds = timer.nsecsElapsed() / 1e9;
  check(client.exitCode() == 0, QString::fromUtf8(client.readAllStandardError()));
  return seconds;
}

double timed(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e9;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper of the two middle values is taken, such as the third of four.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The ratio is the job's median over the bulk statement's: 0.6 s against 0.2 s prints 3.00, and
// 1.00 would mean the job costs no more than the floor.
void report(const QString &name, const std::vector<double> &job, const std::vector<double> &floor) {
  const double j = median(job);
  const double f = median(floor);
  out << name
      << QStringLiteral(": job %1 s, bulk statement %2 s, ratio %3")
             .arg(j, 0, 'f', 3)
             .arg(f, 0, 'f', 3)
             .arg(j / f, 0, 'f', 2)
      << Qt::endl;
}

// Product 3 in round 2 gets 3 * 7 + 2 * 13 = 47, so "47.250". One round further adds 13 modulo
// 1000, so a product's quantity always differs between neighbouring rounds. The update of produto
// in run repeats this formula in SQL and must be changed along with it.
QString quantity(int codigo, int round) {
  return QString::number((codigo * 7 + round * 13) % 1000) + QStringLiteral(".250");
}

int run(int products, int payables, int runs, const QDate &day) {
  const QString address = qEnvironmentVariable("PONTELO_TEST_MARIADB");
  if (address.isEmpty()) {
    out << "PONTELO_TEST_MARIADB is not set: start scripts/mariadb-server.sh and export what it "
           "prints."
        << Qt::endl;
    return 2;
  }
  // Splits at the last colon, so "dbhost:3307" gives the host dbhost and port 3307, and a host
  // that itself contains colons stays whole.
  Server server{address.section(u':', 0, -2), address.section(u':', -1).toInt(),
                qEnvironmentVariable("PONTELO_TEST_MARIADB_USER"),
                qEnvironmentVariable("PONTELO_TEST_MARIADB_PASSWORD")};
  const QString appName = QStringLiteral("pontelo_app_bench");

  // The folder and the Firebird file in it are removed when run ends, also through an exception,
  // so no local data carries over to the next run.
  QTemporaryDir dir;
  QSqlDatabase local = createLocal(dir.filePath(QStringLiteral("bench.fdb")));
  QSqlDatabase admin = connectApp(server, QStringLiteral("bench-admin"));
  createAppDatabase(admin, appName);

  // The payables are due on the very day the jobs take as today; the count of pagar at the end
  // expects all of them.
  const bench::PinnedClock clock(bench::benchMoment(day));
  const QDate due = clock.today();
  // One transaction for all the rows spares a commit per insert. The inner braces end both
  // prepared queries before the commit.
  check(local.transaction(), local.lastError().text());
  {
    QSqlQuery product(local);
    product.prepare(QStringLiteral("insert into produto (codigo, qtd_atual) values (?, ?)"));
    for (int codigo = 1; codigo <= products; ++codigo) {
      product.bindValue(0, codigo);
      product.bindValue(1, quantity(codigo, 0));
      check(product.exec(), product.lastError().text());
    }
    QSqlQuery payable(local);
    payable.prepare(QStringLiteral("insert into cpagar (codigo, fkfornece, historico, valor, "
                                   "dtvencimento, situacao) values (?, null, ?, ?, ?, 'A')"));
    for (int codigo = 1; codigo <= payables; ++codigo) {
      payable.bindValue(0, codigo);
      payable.bindValue(1, QStringLiteral("Duplicata nº %1 — fornecedor").arg(codigo));
      // Payable 7 is worth 7.25, the same value the bulk rows for pagar spell out, so that both
      // sides write like amounts.
      payable.bindValue(2, codigo + 0.25);
      payable.bindValue(3, due);
      check(payable.exec(), payable.lastError().text());
    }
  }
  check(local.commit(), local.lastError().text());
  {
    QStringList rows;
    for (int id = 1; id <= products; ++id)
      rows << QStringLiteral("(%1, 'P%1', 'Produto %1', 0)").arg(id);
    // The rows exist on the server before anything is timed, so the bulk statement later updates
    // them and inserts none. An empty list would leave the statement without values, hence at
    // least one product is needed.
    exec(admin, QStringLiteral("INSERT INTO tec_products (id, code, name, quantity) VALUES ") +
                    rows.join(u','));
  }

  Query qryAux(local);
  AppConnection conexaoApp(QStringLiteral("bench-app"));
  conexaoApp.setServer(server.host);
  conexaoApp.setPort(server.port);
  conexaoApp.setDatabase(appName);
  conexaoApp.setUserName(server.user);
  conexaoApp.setPassword(server.password);
  MemoryLog log;
  NoDialogs dialogs;
  MirrorJobs jobs(qryAux, conexaoApp, log, clock, dialogs);
  conexaoApp.connect(); // the first job of a run connects; that is not what is measured

  out << QStringLiteral("%1 products, %2 payables, %3 runs each (median)")
             .arg(products)
             .arg(payables)
             .arg(runs)
      << Qt::endl;

  std::vector<double> stockJob, stockFloor, payablesJob, payablesFloor;
  // The job takes the odd quantity rounds and the bulk statement the even ones: 1 and 2 in the
  // first pass, 3 and 4 in the second. Product 10 thus goes from 83.25 to 96.25 and then to
  // 109.25. With a repeated value the server would find the row unchanged and have less to write.
  for (int round = 1; round <= runs; ++round) {
    // Every run changes every quantity, on both sides.
    exec(local, QStringLiteral("update produto set qtd_atual = mod(codigo * 7 + %1 * 13, 1000) + "
                               "0.25")
                    .arg(2 * round - 1));
    // Only the job is inside the timer; the update of the local quantities is already done.
    stockJob.push_back(timed([&] { jobs.produtos(); }));
    QStringList values;
    for (int id = 1; id <= products; ++id)
      values << QStringLiteral("(%1,'P%1','Produto %1',%2)").arg(id).arg(quantity(id, 2 * round));
    // The ids are already there, so each row takes the ON DUPLICATE KEY branch. The text is built
    // before clientRun starts its timer, while starting the client and connecting count towards
    // the floor.
    stockFloor.push_back(
        clientRun(server, appName,
                  ("INSERT INTO tec_products (id, code, name, quantity) VALUES " +
                   values.join(u',') + " ON DUPLICATE KEY UPDATE quantity = VALUES(quantity);\n")
                      .toUtf8()));

    payablesJob.push_back(timed([&] { jobs.contasapagar(); }));
    QStringList rows;
    for (int codigo = 1; codigo <= payables; ++codigo)
      rows << QStringLiteral("(%1,%1.25,'Nº %1 Duplicata nº %1 — fornecedor','A')").arg(codigo);
    // Empties and refills pagar in one transaction, so other sessions never see the table half
    // filled. Payable 7 becomes (7,7.25,'Nº 7 Duplicata nº 7 — fornecedor','A').
    payablesFloor.push_back(clientRun(server, appName,
                                      ("START TRANSACTION;\nDELETE FROM pagar;\nINSERT INTO pagar "
                                       "(codigo, valor, historico, situacao) VALUES " +
                                       rows.join(u',') + ";\nCOMMIT;\n")
                                          .toUtf8()));
  }

  // A job's failure is looked for in the log, as a line that begins with "Erro". It ends the bench
  // here, before any figures are printed, since the time of a failed job would say nothing.
  for (const QString &line : log.lines())
    if (line.startsWith(QLatin1String("Erro")))
      throw Error(line);
  QSqlQuery count(admin);
  check(count.exec(QStringLiteral("SELECT COUNT(*) FROM pagar")) && count.next() &&
            count.value(0).toInt() == payables,
        QStringLiteral("pagar does not hold the payables"));

  report(QStringLiteral("produtos      "), stockJob, stockFloor);
  report(QStringLiteral("contasapagar  "), payablesJob, payablesFloor);
  // Reached only on success. After a failure the database stays on the server until
  // createAppDatabase drops it in the next run.
  exec(admin, QStringLiteral("DROP DATABASE %1").arg(appName));
  return 0;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  try {
    // Comes before the positions are read, because it takes --day and its value out of the list.
    const QDate day = pontelo::bench::takeBenchDay(args);
    return pontelo::run(args.value(1, QStringLiteral("20000")).toInt(),
                        args.value(2, QStringLiteral("5000")).toInt(),
                        std::max(1, args.value(3, QStringLiteral("3")).toInt()), day);
  } catch (const pontelo::Error &e) {
    pontelo::out << "mirror_bench: " << e.message() << Qt::endl;
    return 1;
  }
}

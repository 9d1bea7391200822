// Builds the dashboard document on a (large) point-of-sale database and replays the very same
// statements, in the same order, through isql-fb in one session on the same database. Prints both
// times and their ratio, then times the final join of the document for growing sizes.
//
//   document_bench <database file> [runs]

#include "common/clock.h"
#include "common/controls.h"
#include "common/error.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "sync/document.h"
#include "sync/document_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace pontelo {
namespace {

QTextStream out(stdout);

// A statement as isql runs it: each placeholder, in order, replaced by its date literal.
QString withLiterals(const QString &sql, const QVariantList &parameters) {
  static const QRegularExpression placeholder(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
  QString result;
  qsizetype from = 0;
  qsizetype index = 0;
  for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    result += sql.mid(from, m.capturedStart() - from);
    result += QStringLiteral("DATE '") +
              parameters.value(index++).toDate().toString(u"yyyy-MM-dd") + u'\'';
    from = m.capturedEnd();
  }
  return result + sql.mid(from);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Seconds of one isql-fb session that runs the script on the database.
double isqlSession(const QString &database, const QByteArray &script) {
  QProcess isql;
  isql.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
              QStringLiteral("-u"), QStringLiteral("SYSDBA"), database});
  if (!isql.waitForStarted()) {
    out << "isql-fb could not be started\n";
    return 0;
  }
  isql.write(script);
  isql.closeWriteChannel();
  isql.waitForFinished(-1);
  const double seconds = timer.nsecsElapsed() / 1e9;
  const QByteArray errors = isql.readAllStandardError();
  if (!errors.trimmed().isEmpty())
    out << "isql-fb: " << QString::fromUtf8(errors) << '\n';
  return seconds;
}

void joinScaling() {
  out << "\nJoining the document (pieces as GerarJSON lays them out):\n";
  const QString pieces[] = {DocumentWriter::indent(3), QStringLiteral("\"janeiro\": "),
                            QStringLiteral("1234.50"), QStringLiteral(", ")};
  double firstPerByte = 0;
  for (int scale = 1; scale <= 64; scale *= 4) {
    DocumentWriter w;
    for (int i = 0; i < scale * 100000; ++i)
      for (const QString &p : pieces)
        w.raw(p);
    std::vector<double> times;
    qsizetype bytes = 0;
    for (int run = 0; run < 5; ++run) {
      QElapsedTimer timer;
      timer.start();
      const QString text = w.join();
      times.push_back(double(timer.nsecsElapsed()));
      bytes = text.size() * qsizetype(sizeof(QChar));
    }
    const double perByte = median(times) / double(bytes);
    if (scale == 1)
      firstPerByte = perByte;
    out << QStringLiteral("  %1 pieces, %2 MB: %3 ms, %4 ns/byte (x%5 of the smallest)\n")
               .arg(w.pieceCount(), 9)
               .arg(bytes / 1e6, 7, 'f', 1)
               .arg(median(times) / 1e6, 8, 'f', 2)
               .arg(perByte, 6, 'f', 3)
               .arg(perByte / firstPerByte, 4, 'f', 2);
  }
}

int run(const QString &database, int runs) {
  const QSqlDatabase db = connectLocalDatabase(
      LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"), .database = database},
      QStringLiteral("bench"));
  MemoryControls controls;
  controls.setChecked(Control::chkSincVendas, true);
  controls.setChecked(Control::chkSincNFe, true);
  const SystemClock clock;
  MemoryLog log;
  Query qryAux(db);

  // First build: warms the caches on both sides and records the statements.
  QByteArray script = "SET HEADING OFF;\n";
  int statements = 0;
  Query::setStatementTap([&](const QString &sql, const QVariantList &parameters) {
    script += withLiterals(sql, parameters).toUtf8() + ";\n";
    ++statements;
  });
  const QString document = GerarJSON(qryAux, db, controls, clock, log);
  Query::setStatementTap({});
  if (document.isEmpty()) {
    out << "The document could not be built:\n" << log.lines().join(u'\n') << '\n';
    return 1;
  }
  isqlSession(database, script);

  std::vector<double> documentTimes, isqlTimes, attachTimes;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    GerarJSON(qryAux, db, controls, clock, log);
    documentTimes.push_back(timer.nsecsElapsed() / 1e9);
    isqlTimes.push_back(isqlSession(database, script));
    attachTimes.push_back(isqlSession(database, "SET HEADING OFF;\n"));
  }
  const double doc = median(documentTimes);
  const double isql = median(isqlTimes);
  const double attach = median(attachTimes);
  out << QStringLiteral("Database: %1\n").arg(database);
  out << QStringLiteral("Document: %1 statements, %2 characters\n")
             .arg(statements)
             .arg(document.size());
  out << QStringLiteral("GerarJSON (median of %1):          %2 s\n").arg(runs).arg(doc, 0, 'f', 3);
  out << QStringLiteral("isql-fb session, same statements:  %1 s\n").arg(isql, 0, 'f', 3);
  out << QStringLiteral("isql-fb session, attach only:      %1 s\n").arg(attach, 0, 'f', 3);
  out << QStringLiteral("Ratio GerarJSON / isql-fb session: %1\n").arg(doc / isql, 0, 'f', 3);
  out << QStringLiteral("Ratio without isql's start and attach: %1 (target <= 1.2)\n")
             .arg(doc / std::max(isql - attach, 1e-9), 0, 'f', 3);
  out.flush();
  joinScaling();
  return 0;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: document_bench <database file> [runs]\n");
    return 2;
  }
  const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
  try {
    return pontelo::run(args[1], runs);
  } catch (const pontelo::Error &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
}

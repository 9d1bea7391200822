// Builds the dashboard document on a (large) point-of-sale database and replays the very same
// statements, in the same order, through isql-fb in one session on the same database. Prints both
// times and their ratio, then times the final join of the document for growing sizes.
//
//   document_bench <database file> [runs, 1 by default]
//
// The embedded engine holds the database file for its process, so each side runs as a process of
// its own, one after the other: this program started again with --record, --build or --attach,
// and isql-fb.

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
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <memory>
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

MemoryControls bothSources() {
  MemoryControls controls;
  controls.setChecked(Control::chkSincVendas, true);
  controls.setChecked(Control::chkSincNFe, true);
  return controls;
}

QSqlDatabase connect(const QString &database) {
  LocalDatabaseParams params;
  params.userName = QStringLiteral("SYSDBA");
  params.database = database;
  return connectLocalDatabase(params, QStringLiteral("bench"));
}

// Child: builds the document once, writes its statements as an isql script, prints the number of
// statements and the document's length.
int record(const QString &database, const QString &scriptFile) {
  const MemoryControls controls = bothSources();
  const SystemClock clock;
  MemoryLog log;
  QByteArray script = "SET HEADING OFF;\n";
  int statements = 0;
  const QSqlDatabase db = connect(database);
  Query qryAux(db);
  const std::unique_ptr<QObject> tap(
      Query::setStatementTap(db, [&](const QString &sql, const QVariantList &parameters) {
        script += withLiterals(sql, parameters).toUtf8() + ";\n";
        ++statements;
      }));
  const QString document = GerarJSON(qryAux, db, controls, clock, log);
  if (document.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(log.lines().join(u'\n')));
    return 1;
  }
  QFile file(scriptFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
    return 1;
  out << statements << ' ' << document.size() << '\n';
  return 0;
}

// Child: attaches, builds the document (unless only attaching), detaches; prints the seconds of
// GerarJSON alone.
int build(const QString &database, bool attachOnly) {
  const MemoryControls controls = bothSources();
  const SystemClock clock;
  MemoryLog log;
  const QSqlDatabase db = connect(database);
  Query qryAux(db);
  QElapsedTimer timer;
  timer.start();
  if (!attachOnly && GerarJSON(qryAux, db, controls, clock, log).isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(log.lines().join(u'\n')));
    return 1;
  }
  out << timer.nsecsElapsed() / 1e9 << '\n';
  return 0;
}

struct Session {
  double seconds = 0;
  QByteArray output;
};

// Runs a program to its end with the given input; the time covers its start, attach and detach.
Session session(const QString &program, const QStringList &arguments, const QByteArray &input,
                bool keepOutput) {
  QProcess process;
  if (!keepOutput)
    process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForStarted())
    throw Error(program + QStringLiteral(" could not be started"));
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(-1);
  Session result{timer.nsecsElapsed() / 1e9, keepOutput ? process.readAllStandardOutput() : ""};
  const QByteArray errors = process.readAllStandardError();
  if (process.exitCode() != 0 || !errors.trimmed().isEmpty())
    throw Error(program + QStringLiteral(": ") + QString::fromUtf8(errors));
  return result;
}

// Joins the pieces of 1 to 1024 documents; a constant time per byte is linear.
void joinScaling(qsizetype documentChars) {
#ifdef __GLIBC__
  // Freed text stays in the process, so that the runs after the first time the join itself rather
  // than the first touch of fresh pages, which some virtual machines make very slow.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  const QString pieces[] = {DocumentWriter::indent(3), QStringLiteral("\"janeiro\": "),
                            QStringLiteral("1234.50"), QStringLiteral(", ")};
  qsizetype pieceChars = 0;
  for (const QString &p : pieces)
    pieceChars += p.size();
  out << "\nJoining the pieces into one text:\n";
  double firstPerByte = 0;
  for (int documents = 1; documents <= 1024; documents *= 4) {
    DocumentWriter w;
    for (qsizetype chars = 0; chars < documents * documentChars; chars += pieceChars)
      for (const QString &p : pieces)
        w.raw(p);
    std::vector<double> times;
    qsizetype bytes = 0;
    for (int run = 0; run < 9; ++run) {
      QElapsedTimer timer;
      timer.start();
      const QString text = w.join();
      times.push_back(double(timer.nsecsElapsed()));
      bytes = text.size() * qsizetype(sizeof(QChar));
    }
    const double perByte = median(times) / double(bytes);
    if (documents == 1)
      firstPerByte = perByte;
    out << QStringLiteral("  %1 document(s), %2 pieces, %3 KB: %4 ms, %5 ns/byte (x%6)\n")
               .arg(documents, 3)
               .arg(w.pieceCount(), 8)
               .arg(bytes / 1024.0, 9, 'f', 1)
               .arg(median(times) / 1e6, 8, 'f', 3)
               .arg(perByte, 6, 'f', 3)
               .arg(perByte / firstPerByte, 4, 'f', 2);
  }
}

int compare(const QString &database, int runs) {
  const QString self = QCoreApplication::applicationFilePath();
  const QString isql = QStringLiteral("isql-fb");
  const QStringList isqlArguments = {QStringLiteral("-q"),     QStringLiteral("-ch"),
                                     QStringLiteral("UTF8"),   QStringLiteral("-u"),
                                     QStringLiteral("SYSDBA"), database};
  const QString scriptFile = database + QStringLiteral(".bench.sql");

  // The recording build also brings the file into the system's cache for both sides.
  const QList<QByteArray> recorded =
      session(self, {QStringLiteral("--record"), database, scriptFile}, {}, true)
          .output.trimmed()
          .split(' ');
  QFile file(scriptFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("no statement script"));
  const QByteArray script = file.readAll();
  file.close();
  file.remove();
  out << QStringLiteral("Database: %1\nDocument: %2 statements, %3 characters\n")
             .arg(database, QString::fromLatin1(recorded.value(0)),
                  QString::fromLatin1(recorded.value(1)));
  out.flush();

  std::vector<double> documentSessions, documentAlone, documentAttach, isqlSessions, isqlAttach;
  for (int i = 0; i < runs; ++i) {
    const Session doc = session(self, {QStringLiteral("--build"), database}, {}, true);
    documentSessions.push_back(doc.seconds);
    documentAlone.push_back(doc.output.trimmed().toDouble());
    documentAttach.push_back(
        session(self, {QStringLiteral("--attach"), database}, {}, false).seconds);
    isqlSessions.push_back(session(isql, isqlArguments, script, false).seconds);
    isqlAttach.push_back(session(isql, isqlArguments, "SET HEADING OFF;\n", false).seconds);
  }
  const double docSession = median(documentSessions);
  const double docAttach = median(documentAttach);
  const double isqlSession = median(isqlSessions);
  const double isqlOnlyAttach = median(isqlAttach);
  const auto line = [](const char *what, double seconds) {
    out << QStringLiteral("  %1 %2 s\n").arg(QLatin1StringView(what), -46).arg(seconds, 8, 'f', 3);
  };
  out << QStringLiteral("Medians of %1 run(s), each a process of its own:\n").arg(runs);
  line("document session (start, attach, build, detach)", docSession);
  line("GerarJSON alone", median(documentAlone));
  line("document process, attach only", docAttach);
  line("isql-fb session, the same statements", isqlSession);
  line("isql-fb session, attach only", isqlOnlyAttach);
  out << QStringLiteral("Ratio of the sessions, document / isql-fb: %1 (target <= 1.2)\n")
             .arg(docSession / isqlSession, 0, 'f', 3);
  out << QStringLiteral("Ratio of the statements alone (attach taken out of both): %1\n")
             .arg((docSession - docAttach) / std::max(isqlSession - isqlOnlyAttach, 1e-9), 0, 'f',
                  3);
  joinScaling(recorded.value(1).toLongLong());
  return 0;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 4 && args[1] == u"--record")
      return pontelo::record(args[2], args[3]);
    if (args.size() == 3 && (args[1] == u"--build" || args[1] == u"--attach"))
      return pontelo::build(args[2], args[1] == u"--attach");
    if (args.size() == 2 || args.size() == 3)
      return pontelo::compare(args[1], args.size() == 3 ? std::max(1, args[2].toInt()) : 1);
  } catch (const pontelo::Error &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  std::fprintf(stderr, "usage: document_bench <database file> [runs]\n");
  return 2;
}

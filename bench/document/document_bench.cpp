// How the dashboard document's cost grows with a shop's history. On generated databases of one,
// three and five years, each with its index statistics as the generator leaves them (stale) and
// recomputed on a copy (fresh), it builds the document and runs, through isql-fb on the same
// database, the document's own statements and the same statements in their reference form. Prints
// the medians and their ratios, checks that both forms print the same output byte for byte, times
// on its own each statement whose period is all of history, and finally times the final join of
// the document for growing sizes.
//
//   document_bench <folder for the databases> [runs, 3 by default] [--day YYYY-MM-DD]
//
// Everything runs for one day (18 December of the year before unless given), so that the figures
// are the same whatever the date of the run: the shops are generated up to it and the document is
// built with it as today. The databases are made in the folder where missing and kept for the next
// run. The embedded
// engine holds a database file for its process, so each side runs as a process of its own, one
// after the other: this program started again with --record, --build, --attach or --alone, and
// isql-fb.

#include "bench_day.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "history_databases.h"
#include "support/isql_script.h"
#include "support/reference_forms.h"
#include "sync/document.h"
#include "sync/document_writer.h"

#include <QCoreApplication>
#include <QDir>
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

// A reference run longer than this is not repeated: the median of one run stands.
constexpr double kRepeatReferenceBelowSeconds = 60;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Options bothSources() {
  Options options;
  options.set(option::SincVendas, true);
  options.set(option::SincNFe, true);
  return options;
}

QSqlDatabase connect(const QString &database) {
  LocalDatabaseParams params;
  params.userName = QStringLiteral("SYSDBA");
  params.database = database;
  return connectLocalDatabase(params, QStringLiteral("bench"));
}

struct Recorded {
  QString sql;
  QVariantList parameters;
};

void writeFile(const QString &name, const QByteArray &bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw Error(QStringLiteral("cannot write ") + name);
}

QByteArray readFile(const QString &name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("cannot read ") + name);
  return file.readAll();
}

// Child: builds the document once and writes its statements as two marked isql scripts, as run
// (<prefix>.own.sql) and in their reference form (<prefix>.reference.sql); prints the number of
// statements and the document's length.
int record(const QString &database, const QString &prefix, const QDate &day) {
  const Options options = bothSources();
  const FixedClock clock(bench::benchMoment(day));
  MemoryLog log;
  QList<Recorded> ran;
  QString document;
  {
    const QSqlDatabase db = connect(database);
    Query qryAux(db);
    const std::unique_ptr<QObject> tap(
        Query::setStatementTap(db, [&](const QString &sql, const QVariantList &p) {
          ran.append(Recorded{sql, p});
        }));
    document = GerarJSON(qryAux, db, options, clock, log);
  }
  if (document.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(log.lines().join(u'\n')));
    return 1;
  }
  const test::ReferenceForms forms = test::ReferenceForms::load();
  QStringList own, references;
  for (const Recorded &r : ran) {
    own << test::withDateLiterals(r.sql, r.parameters);
    references << test::withDateLiterals(forms.referenceOf(r.sql), r.parameters);
  }
  writeFile(prefix + QStringLiteral(".own.sql"), test::markedScript(own));
  writeFile(prefix + QStringLiteral(".reference.sql"), test::markedScript(references));
  out << ran.size() << ' ' << document.size() << '\n';
  return 0;
}

// Child: attaches, builds the document (unless only attaching), detaches; prints the seconds of
// GerarJSON alone.
int build(const QString &database, bool attachOnly, const QDate &day) {
  const Options options = bothSources();
  const FixedClock clock(bench::benchMoment(day));
  MemoryLog log;
  const QSqlDatabase db = connect(database);
  Query qryAux(db);
  QElapsedTimer timer;
  timer.start();
  if (!attachOnly && GerarJSON(qryAux, db, options, clock, log).isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(log.lines().join(u'\n')));
    return 1;
  }
  out << timer.nsecsElapsed() / 1e9 << '\n';
  return 0;
}

// Child: times, five times each, the statements of the document whose period is all history (a
// single date bound: everything due before today); prints a line "<table> <median ms>" for each.
int alone(const QString &database, const QDate &day) {
  const Options options = bothSources();
  const FixedClock clock(bench::benchMoment(day));
  MemoryLog log;
  const QSqlDatabase db = connect(database);
  QList<Recorded> ran;
  {
    Query qryAux(db);
    const std::unique_ptr<QObject> tap(
        Query::setStatementTap(db, [&](const QString &sql, const QVariantList &p) {
          ran.append(Recorded{sql, p});
        }));
    if (GerarJSON(qryAux, db, options, clock, log).isEmpty())
      return 1;
  }
  Query q(db);
  for (const Recorded &r : ran) {
    if (r.parameters.size() != 1)
      continue;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer timer;
      timer.start();
      q.setSql(r.sql);
      q.bindDate(0, r.parameters[0].toDate());
      q.open();
      q.asFloat(0);
      times.push_back(timer.nsecsElapsed() / 1e6);
    }
    q.close();
    // Named by the table it sums: creceber for the receivables, cpagar for the payables.
    const QString table = r.sql.section(QStringLiteral(" from "), 1).section(u' ', 0, 0);
    out << table << ' ' << QString::number(median(times), 'f', 2) << '\n';
  }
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

QStringList isqlArguments(const QString &database) {
  return {QStringLiteral("-q"), QStringLiteral("-ch"),    QStringLiteral("UTF8"),
          QStringLiteral("-u"), QStringLiteral("SYSDBA"), database};
}

// The figures of one database.
struct Measured {
  HistoryDatabase database;
  int statements = 0;
  qsizetype documentChars = 0;
  double documentSession = 0;
  double documentAlone = 0;
  double documentAttach = 0;
  double ownSession = 0;
  double referenceSession = 0;
  int referenceRuns = 0;
  double isqlAttach = 0;
  int differing = 0;
  QStringList allHistory; // "<table> <ms>"
};

// The statements whose output differs between the two forms; the first few are printed.
int differingOutputs(const QByteArray &own, const QByteArray &reference, const QByteArray &script) {
  const QList<QByteArray> a = test::outputPieces(own);
  const QList<QByteArray> b = test::outputPieces(reference);
  const QStringList statements = QString::fromUtf8(script).split(
      QRegularExpression(QStringLiteral("select '@@ \\d+' marker from rdb\\$database;\\n")));
  if (a.size() != b.size())
    return int(std::max(a.size(), b.size()));
  int differing = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && ++differing <= 3)
      out << "  DIFFERENT OUTPUT of statement " << i << ":\n"
          << statements.value(i + 1) << "  gives\n"
          << a[i] << "  where the reference gives\n"
          << b[i];
  return differing;
}

Measured measure(const HistoryDatabase &database, int runs, const QDate &day) {
  const QString self = QCoreApplication::applicationFilePath();
  const QStringList dayArguments = {QStringLiteral("--day"), day.toString(Qt::ISODate)};
  const QString isql = QStringLiteral("isql-fb");
  const QString prefix = database.path + QStringLiteral(".bench");
  Measured m;
  m.database = database;
  out << "\n" << database.label() << ": " << database.path << '\n' << Qt::flush;

  // The recording build also brings the file into the system's cache for every side.
  const QList<QByteArray> recorded =
      session(self, QStringList{QStringLiteral("--record"), database.path, prefix} + dayArguments,
              {}, true)
          .output.trimmed()
          .split(' ');
  m.statements = recorded.value(0).toInt();
  m.documentChars = recorded.value(1).toLongLong();
  const QByteArray ownScript = readFile(prefix + QStringLiteral(".own.sql"));
  const QByteArray referenceScript = readFile(prefix + QStringLiteral(".reference.sql"));
  QFile::remove(prefix + QStringLiteral(".own.sql"));
  QFile::remove(prefix + QStringLiteral(".reference.sql"));

  std::vector<double> docSessions, docAlone, docAttach, ownSessions, refSessions, isqlAttach;
  QByteArray ownOutput, referenceOutput;
  for (int i = 0; i < runs; ++i) {
    const Session doc = session(
        self, QStringList{QStringLiteral("--build"), database.path} + dayArguments, {}, true);
    docSessions.push_back(doc.seconds);
    docAlone.push_back(doc.output.trimmed().toDouble());
    docAttach.push_back(
        session(self, QStringList{QStringLiteral("--attach"), database.path} + dayArguments, {},
                false)
            .seconds);
    const Session own = session(isql, isqlArguments(database.path), ownScript, i == 0);
    ownSessions.push_back(own.seconds);
    isqlAttach.push_back(
        session(isql, isqlArguments(database.path), "SET HEADING OFF;\n", false).seconds);
    if (i == 0 || refSessions.front() < kRepeatReferenceBelowSeconds) {
      const Session ref = session(isql, isqlArguments(database.path), referenceScript, i == 0);
      refSessions.push_back(ref.seconds);
      if (i == 0) {
        ownOutput = own.output;
        referenceOutput = ref.output;
      }
    }
  }
  m.documentSession = median(docSessions);
  m.documentAlone = median(docAlone);
  m.documentAttach = median(docAttach);
  m.ownSession = median(ownSessions);
  m.referenceSession = median(refSessions);
  m.referenceRuns = int(refSessions.size());
  m.isqlAttach = median(isqlAttach);
  m.differing = differingOutputs(ownOutput, referenceOutput, ownScript);

  const QByteArray history =
      session(self, QStringList{QStringLiteral("--alone"), database.path} + dayArguments, {}, true)
          .output;
  for (const QByteArray &line : history.trimmed().split('\n'))
    if (!line.isEmpty())
      m.allHistory << QString::fromUtf8(line);

  const auto line = [](const char *what, double seconds) {
    out << QStringLiteral("  %1 %2 s\n").arg(QLatin1StringView(what), -52).arg(seconds, 8, 'f', 3);
  };
  out << QStringLiteral("  %1 statements, document of %2 characters; medians of %3 run(s)\n")
             .arg(m.statements)
             .arg(m.documentChars)
             .arg(runs);
  line("document session (start, attach, build, detach)", m.documentSession);
  line("GerarJSON alone", m.documentAlone);
  line("document process, attach only", m.documentAttach);
  line("isql-fb, the document's statements", m.ownSession);
  out << QStringLiteral("  %1 %2 s (%3 run(s))\n")
             .arg(QStringLiteral("isql-fb, the statements in their reference form"), -52)
             .arg(m.referenceSession, 8, 'f', 3)
             .arg(m.referenceRuns);
  line("isql-fb, attach only", m.isqlAttach);
  out << QStringLiteral("  document / reference statements: %1; outputs of the two forms: %2\n")
             .arg(m.documentSession / m.referenceSession, 0, 'f', 3)
             .arg(m.differing == 0 ? QStringLiteral("identical, byte for byte")
                                   : QStringLiteral("%1 statement(s) DIFFER").arg(m.differing));
  for (const QString &h : m.allHistory)
    out << "  all history, on its own: " << h.section(u' ', 0, 0) << ' ' << h.section(u' ', 1)
        << " ms (median of 5)\n";
  out.flush();
  return m;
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

const Measured &find(const std::vector<Measured> &all, int years, bool fresh) {
  return *std::find_if(all.begin(), all.end(), [&](const Measured &m) {
    return m.database.years == years && m.database.freshStatistics == fresh;
  });
}

void summary(const std::vector<Measured> &all) {
  out << "\nSummary (document session; the reference statements through isql-fb):\n";
  out << QStringLiteral("  %1 %2 %3 %4 %5\n")
             .arg(QStringLiteral("database"), -30)
             .arg(QStringLiteral("document s"), 11)
             .arg(QStringLiteral("reference s"), 12)
             .arg(QStringLiteral("ratio"), 7)
             .arg(QStringLiteral("outputs"), 10);
  for (const Measured &m : all)
    out << QStringLiteral("  %1 %2 %3 %4 %5\n")
               .arg(m.database.label(), -30)
               .arg(m.documentSession, 11, 'f', 3)
               .arg(m.referenceSession, 12, 'f', 3)
               .arg(m.documentSession / m.referenceSession, 7, 'f', 3)
               .arg(m.differing == 0 ? QStringLiteral("identical") : QStringLiteral("DIFFER"), 10);
  const Measured &stale1 = find(all, 1, false);
  out << QStringLiteral("Large database (1 year), stale statistics: document / reference "
                        "statements = %1 (goal < 0.10)\n")
             .arg(stale1.documentSession / stale1.referenceSession, 0, 'f', 3);
  for (const bool fresh : {false, true}) {
    const Measured &one = find(all, 1, fresh);
    const Measured &five = find(all, 5, fresh);
    out << QStringLiteral("Five years / one year, %1 statistics: document %2 (goal <= 1.3), "
                          "GerarJSON alone %3, reference statements %4\n")
               .arg(fresh ? QStringLiteral("fresh") : QStringLiteral("stale"))
               .arg(five.documentSession / one.documentSession, 0, 'f', 3)
               .arg(five.documentAlone / one.documentAlone, 0, 'f', 3)
               .arg(five.referenceSession / one.referenceSession, 0, 'f', 3);
  }
  out << "Overdue totals (all that is due before today, so all history), each statement on its "
         "own, ms, stale statistics, 1 / 3 / 5 years:\n";
  const Measured &stale3 = find(all, 3, false);
  const Measured &stale5 = find(all, 5, false);
  for (qsizetype i = 0; i < stale1.allHistory.size(); ++i)
    out << "  " << stale1.allHistory[i].section(u' ', 0, 0) << ": "
        << stale1.allHistory[i].section(u' ', 1) << " / "
        << stale3.allHistory.value(i).section(u' ', 1) << " / "
        << stale5.allHistory.value(i).section(u' ', 1) << '\n';
}

int compare(const QString &folder, int runs, const QDate &day) {
  out << "The shops and the document's today: " << day.toString(Qt::ISODate) << '\n';
  const QList<HistoryDatabase> databases = historyDatabases(folder, {1, 3, 5}, day);
  std::vector<Measured> all;
  for (const HistoryDatabase &database : databases)
    all.push_back(measure(database, runs, day));
  summary(all);
  joinScaling(all.front().documentChars);
  const bool identical =
      std::all_of(all.begin(), all.end(), [](const Measured &m) { return m.differing == 0; });
  return identical ? 0 : 1;
}

} // namespace
} // namespace pontelo

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  try {
    const QDate day = pontelo::bench::takeBenchDay(args);
    if (args.size() == 4 && args[1] == u"--record")
      return pontelo::record(args[2], args[3], day);
    if (args.size() == 3 && (args[1] == u"--build" || args[1] == u"--attach"))
      return pontelo::build(args[2], args[1] == u"--attach", day);
    if (args.size() == 3 && args[1] == u"--alone")
      return pontelo::alone(args[2], day);
    if (args.size() == 2 || args.size() == 3)
      return pontelo::compare(args[1], args.size() == 3 ? std::max(1, args[2].toInt()) : 3, day);
  } catch (const pontelo::Error &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  std::fprintf(stderr,
               "usage: document_bench <folder for the databases> [runs] [--day YYYY-MM-DD]\n");
  return 2;
}

// The program's start-up and memory, each against a baseline measured in the same run:
//  - the peak memory of "pontelo --once" against isql-fb running the same statements (those of the
//    document, as the document benchmark records them) on the same database;
//  - the time from starting the tray program to its icon in the tray, and its proportional memory
//    (PSS) once started and once idle, against a minimal Qt tray program (minimal_tray); the time
//    also against the window program started directly, which is what "pontelo" costs before it
//    hands over. Idle is more than a minute after start-up: the tray closes the database after
//    its start-up reads, and the Firebird client unloads an engine left unused for a minute.
// Prints the medians of the runs and their ratios. PSS divides each shared page among the processes
// that map it, so other Qt programs running on the machine lower it; the resident size is printed
// beside it. Needs an X display with a tray host (the
// desktop session of scripts/desktop-session.sh) and the dashboard service.
//
//   startup_bench <database file> <dashboard address, http://127.0.0.1:port> [runs, 3]
//                 [--day YYYY-MM-DD]
//
// Every program runs for one day (18 December of the year before unless given), its clock started
// there by libfaketime, the baselines' too, so that they carry the same preloaded library: make the
// database for that day (scripts/local-db.sh fill <file> small|large <day>).

#include "bench_day.h"
#include "child_process.h"
#include "common/error.h"
#include "support/service_company.h"
#include "tray_watch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <vector>

namespace pontelo::bench {
namespace {

QTextStream out(stdout);

const QString kEmail = QStringLiteral("arranque@teste.example");
// After its icon shows, a tray program is left this long to finish its start-up before its memory
// is read, then this long again before its idle memory is.
constexpr int kSettleMs = 3000;
constexpr int kIdleMs = 75000;
constexpr int kIconWithinMs = 60000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void write(const QString &path, const QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
    throw Error(QStringLiteral("cannot write ") + path);
}

// The program and its window program in a folder of their own, with their settings beside them:
// the shop's database, the service, both sources of the document, automatic sync on, every ten
// minutes (so that no cycle runs while the tray is measured).
class ProgramCopy {
public:
  ProgramCopy(const QString &database, const QString &service, const QDate &day)
      : day_(day), clock_(pinnedClockEnvironment(benchMoment(day))) {
    for (const QString &file :
         {QStringLiteral(PONTELO_PROGRAM), QStringLiteral(PONTELO_WINDOW_PROGRAM),
          QStringLiteral(PONTELO_POST_MODULE),
          QStringLiteral(PONTELO_SOURCE_DIR "/pontelo-defaults.ini")})
      if (!QFile::copy(file, path(QFileInfo(file).fileName())))
        throw Error(QStringLiteral("cannot copy ") + file);
    write(path(QStringLiteral("Banco.ini")), "[BD]\nPath=" + QFile::encodeName(database) + "\n");
    write(path(QStringLiteral("app.ini")),
          "[config]\nligado=S\ntempo=10\nemail=" + kEmail.toUtf8() + "\napi=" + service.toUtf8() +
              "/app.php\nSincVendas=1\nSincNFe=1\n");
  }
  QString path(const QString &name) const { return dir_.filePath(name); }
  QString program() const { return path(QStringLiteral("pontelo")); }
  QString windowProgram() const { return path(QStringLiteral("pontelo-tray")); }
  // The log, the status and the single-instance lock stay in the folder.
  QStringList environment() const {
    return QStringList{QStringLiteral("XDG_STATE_HOME=") + path(QStringLiteral("state")),
                       QStringLiteral("XDG_CONFIG_HOME=") + path(QStringLiteral("config"))} +
           clock_;
  }
  const QDate &day() const { return day_; }
  // What starts a baseline's clock on the same day, with the same preloaded library.
  const QStringList &clock() const { return clock_; }

private:
  QTemporaryDir dir_;
  QDate day_;
  QStringList clock_;
};

QString isql() {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
  if (found.isEmpty())
    throw Error(QStringLiteral("isql-fb not found"));
  return found;
}

// The document's statements as a script for isql-fb, recorded by the document benchmark.
QString recordStatements(const QString &database, const QString &folder, const QDate &day) {
  const QString prefix = QDir(folder).filePath(QStringLiteral("statements"));
  ChildProcess recorder(QStringLiteral(PONTELO_DOCUMENT_BENCH),
                        {QStringLiteral("--record"), database, prefix, QStringLiteral("--day"),
                         day.toString(Qt::ISODate)});
  if (recorder.wait().exitStatus != 0)
    throw Error(QStringLiteral("the document benchmark could not record the statements"));
  return prefix + QStringLiteral(".own.sql");
}

struct PeakMemory {
  double once = 0;
  double isql = 0;
};

PeakMemory peakMemory(const ProgramCopy &copy, const QString &database, int runs) {
  const QString script = recordStatements(database, copy.path(QString()), copy.day());
  std::vector<double> once, baseline;
  for (int i = 0; i < runs; ++i) {
    const ChildProcess::Ended run =
        ChildProcess(copy.program(), {QStringLiteral("--once")}, copy.environment()).wait();
    if (run.exitStatus != 0)
      throw Error(QStringLiteral("pontelo --once ended with status %1").arg(run.exitStatus));
    once.push_back(run.peakMiB);
    const ChildProcess::Ended reference =
        ChildProcess(isql(),
                     {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                      QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script,
                      database},
                     copy.clock())
            .wait();
    if (reference.exitStatus != 0)
      throw Error(QStringLiteral("isql-fb ended with status %1").arg(reference.exitStatus));
    baseline.push_back(reference.peakMiB);
  }
  return {median(once), median(baseline)};
}

struct TrayFigures {
  double msToIcon = 0;
  double startedPss = 0; // MiB
  double idlePss = 0;    // MiB
  double idleRss = 0;    // MiB
};

enum class IdleMemory { Read, Skipped };

// Starts a tray program, times it to its icon, leaves it to settle and reads its memory, then
// leaves it idle and reads it again.
TrayFigures trayRun(TrayWatch &watch, const QString &program, const QByteArray &instance,
                    QStringList environment, IdleMemory idle) {
  environment << QStringLiteral("QT_QPA_PLATFORM=xcb");
  QElapsedTimer timer;
  timer.start();
  ChildProcess child(program, {}, environment);
  const QDeadlineTimer deadline(kIconWithinMs);
  while (!watch.iconShows(instance)) {
    if (deadline.hasExpired() || !child.running())
      throw Error(program + QStringLiteral(": no tray icon"));
    QThread::usleep(500);
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  QThread::msleep(kSettleMs);
  const Memory started = memoryOf(child.pid());
  if (idle == IdleMemory::Skipped)
    return {ms, started.proportionalMiB, 0, 0};
  QThread::msleep(kIdleMs);
  const Memory idled = memoryOf(child.pid());
  return {ms, started.proportionalMiB, idled.proportionalMiB, idled.residentMiB};
}

struct Trays {
  TrayFigures pontelo;
  TrayFigures windowProgram; // started directly, without "pontelo" before it
  TrayFigures minimal;
};

// The medians of the runs' figures.
class TrayRuns {
public:
  void add(const TrayFigures &run) {
    ms_.push_back(run.msToIcon);
    startedPss_.push_back(run.startedPss);
    idlePss_.push_back(run.idlePss);
    idleRss_.push_back(run.idleRss);
  }
  TrayFigures medians() const {
    return {median(ms_), median(startedPss_), median(idlePss_), median(idleRss_)};
  }

private:
  std::vector<double> ms_, startedPss_, idlePss_, idleRss_;
};

Trays trays(const ProgramCopy &copy, int runs) {
  TrayWatch watch;
  TrayRuns pontelo, windowProgram, minimal;
  for (int i = 0; i < runs; ++i) {
    minimal.add(trayRun(watch, QStringLiteral(PONTELO_MINIMAL_TRAY), "minimal_tray", copy.clock(),
                        IdleMemory::Read));
    pontelo.add(trayRun(watch, copy.program(), "pontelo", copy.environment(), IdleMemory::Read));
    windowProgram.add(trayRun(watch, copy.windowProgram(), "pontelo-tray", copy.environment(),
                              IdleMemory::Skipped));
  }
  return {pontelo.medians(), windowProgram.medians(), minimal.medians()};
}

// A figure against its baseline; a goal of 0 is none.
void row(const QString &what, double figure, double baseline, const char *unit, double goal) {
  out << QStringLiteral("%1 %2 %3 against %4 %3: %5x")
             .arg(what, -48)
             .arg(figure, 7, 'f', 1)
             .arg(QLatin1StringView(unit))
             .arg(baseline, 7, 'f', 1)
             .arg(figure / baseline, 0, 'f', 2);
  if (goal > 0)
    out << QStringLiteral(" (goal at most %1x)").arg(goal, 0, 'f', 1);
  out << '\n';
}

int run(const QString &database, const QString &service, int runs, const QDate &day) {
  if (!test::registerWithService(service, kEmail))
    throw Error(QStringLiteral("the service refused to register ") + kEmail);
  const ProgramCopy copy(database, service, day);
  out << "database: " << database << ", run for " << day.toString(Qt::ISODate) << "\nmedians of "
      << runs << " run(s)\n"
      << Qt::flush;
  const PeakMemory peak = peakMemory(copy, database, runs);
  row(QStringLiteral("--once peak memory, against isql-fb"), peak.once, peak.isql, "MiB", 1.5);
  out.flush();
  const Trays measured = trays(copy, runs);
  row(QStringLiteral("tray, start to icon, against a minimal tray"), measured.pontelo.msToIcon,
      measured.minimal.msToIcon, "ms", 1.5);
  row(QStringLiteral("tray, start to icon, against pontelo-tray alone"), measured.pontelo.msToIcon,
      measured.windowProgram.msToIcon, "ms", 0);
  row(QStringLiteral("tray, PSS once started, against a minimal tray"), measured.pontelo.startedPss,
      measured.minimal.startedPss, "MiB", 0);
  row(QStringLiteral("tray, idle PSS, against a minimal tray"), measured.pontelo.idlePss,
      measured.minimal.idlePss, "MiB", 2.0);
  row(QStringLiteral("tray, idle resident, against a minimal tray"), measured.pontelo.idleRss,
      measured.minimal.idleRss, "MiB", 0);
  return 0;
}

} // namespace
} // namespace pontelo::bench

int main(int argc, char **argv) {
  const QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  try {
    const QDate day = pontelo::bench::takeBenchDay(args);
    if (args.size() < 3) {
      QTextStream(stderr) << "uso: startup_bench <banco.fdb> <http://127.0.0.1:porta> [execuções] "
                             "[--day AAAA-MM-DD]\n";
      return 2;
    }
    return pontelo::bench::run(args[1], args[2], args.size() > 3 ? args[3].toInt() : 3, day);
  } catch (const pontelo::Error &e) {
    QTextStream(stderr) << e.message() << Qt::endl;
    return 1;
  }
}

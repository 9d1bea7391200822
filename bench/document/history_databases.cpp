/*
 * Makes the database files that a folder lacks and returns, for each number of years, a stale
 * entry followed by a fresh one. A file is built under a ".part" name and renamed only after its
 * steps have succeeded, so the presence of the final name is enough to skip the work on a later
 * run. The fresh file is a copy of the stale one, which therefore has to be there first. A failing
 * step throws Error and leaves at most a partial file, which the next attempt deletes.
 */
#include "history_databases.h"

#include "common/error.h"
#include "support/isql_script.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace pontelo {
namespace {

// Waits without a time limit. The child's error output goes straight to the console, so the Error
// text carries only what it wrote to standard output.
void run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw Error(program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll()));
}

void generate(const QString &path, int years, const QDate &day) {
  QTextStream(stdout) << "Generating " << path << " (" << years << " year(s) of history up to "
                      << day.toString(Qt::ISODate) << ")\n"
                      << Qt::flush;
  const QString partial = path + QStringLiteral(".part");
  QFile::remove(partial);
  run(QStringLiteral(PONTELO_SOURCE_DIR "/scripts/local-db.sh"),
      {QStringLiteral("create"), partial});
  run(QStringLiteral(PONTELO_BUILD_DIR "/tools/gendata/pontelo-gendata"),
      {QStringLiteral("--database"), partial, QStringLiteral("--size"), QStringLiteral("large"),
       QStringLiteral("--years"), QString::number(years), QStringLiteral("--today"),
       day.toString(Qt::ISODate)});
  if (!QFile::rename(partial, path))
    throw Error(QStringLiteral("cannot rename ") + partial);
}

// Recomputes the selectivity of every index of the copy; the original is never touched.
void freshCopy(const QString &stale, const QString &path) {
  QTextStream(stdout) << "Recomputing index statistics on " << path << '\n' << Qt::flush;
  const QString partial = path + QStringLiteral(".part");
  QFile::remove(partial);
  if (!QFile::copy(stale, partial))
    throw Error(QStringLiteral("cannot copy ") + stale);
  // The first isql run writes the script for the second: an index named IX_A comes back as the
  // line "SET STATISTICS INDEX IX_A;". Headings are off because a column title among these lines
  // would be run as a statement.
  const QByteArray statements = test::runIsql(
      partial, "SET HEADING OFF;\nselect 'SET STATISTICS INDEX ' || trim(rdb$index_name) || ';' "
               "from rdb$indices where coalesce(rdb$system_flag, 0)=0;\n");
  test::runIsql(partial, "SET AUTODDL ON;\n" + statements.trimmed() + "\nCOMMIT;\n");
  if (!QFile::rename(partial, path))
    throw Error(QStringLiteral("cannot rename ") + partial);
}

} // namespace

QString HistoryDatabase::label() const {
  return QStringLiteral("%1 year(s), %2 statistics")
      .arg(years)
      .arg(freshStatistics ? QStringLiteral("fresh") : QStringLiteral("stale"));
}

QList<HistoryDatabase> historyDatabases(const QString &folder, const QList<int> &years,
                                        const QDate &day) {
  QDir().mkpath(folder);
  QList<HistoryDatabase> databases;
  for (const int y : years) {
    // The day is part of the name, so another day gets files of its own: 3 years up to 2025-12-18
    // gives large-3y-2025-12-18.fdb.
    const QString name = QStringLiteral("large-%1y-%2").arg(y).arg(day.toString(Qt::ISODate));
    const QString stale = QDir(folder).filePath(name + QStringLiteral(".fdb"));
    const QString fresh = QDir(folder).filePath(name + QStringLiteral("-fresh.fdb"));
    if (!QFile::exists(stale))
      generate(stale, y, day);
    if (!QFile::exists(fresh))
      freshCopy(stale, fresh);
    databases.append(HistoryDatabase{y, false, stale});
    databases.append(HistoryDatabase{y, true, fresh});
  }
  return databases;
}

} // namespace pontelo
